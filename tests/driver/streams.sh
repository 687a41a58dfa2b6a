#!/usr/bin/env bash
# Streams the golden cases cannot set up: standard output that cannot be
# written ends the run with the reason on standard error and status 2 (it
# exited 0 with the transcript lost), and a source without read permission
# says so with status 3 (it was reported as not found).
#   streams.sh TOLVANE
set -u
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'worksheet w\n{\n    int i;\n    for (i = 1; 10000; 1) writeln(i);\n    writeln("done")\n}\n' > many.tvl
failed=0
check() {
  local name=$1 status=$2 expected=$3
  if [ "$status" != 2 ]; then echo "$name: status $status, expected 2"; failed=1; fi
  if [ "$(cat err)" != "tolvane: cannot write to standard output: $expected" ]; then
    echo "$name: standard error was:"; cat err; failed=1
  fi
}
"$bin" many.tvl > /dev/full 2> err
check "a full device" $? "No space left on device"
"$bin" many.tvl >&- 2> err
check "a closed stream" $? "Bad file descriptor"

# Root reads any file: the check runs as nobody then, on a copy of the binary
# in a folder nobody can reach.
cp many.tvl locked.tvl
chmod 000 locked.tvl
run=("$bin")
if [ "$(id -u)" = 0 ]; then
  cp "$bin" ./tolvane-copy
  chmod 755 "$work" ./tolvane-copy
  run=(setpriv --reuid=nobody --regid=nogroup --clear-groups -- ./tolvane-copy)
fi
"${run[@]}" locked.tvl > out 2>&1
status=$?
if [ "$status" != 3 ] || [ "$(cat out)" != "Error: file <locked.tvl> cannot be read: Permission denied" ]; then
  echo "an unreadable source: status $status, output:"; cat out; failed=1
fi
exit $failed
