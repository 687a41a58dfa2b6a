#!/usr/bin/env bash
# Standard output that cannot be written ends the run with the reason on
# standard error and a non-zero status (it exited 0 with the transcript lost).
#   standard_output.sh TOLVANE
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
exit $failed
