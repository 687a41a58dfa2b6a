#!/usr/bin/env bash
# Where the whole-invocation target's timeouts spend their time. That target
# lets an input run out its time, since a script may loop for ever; but a
# library routine that never ends, reached from a script, times out the same
# way. This runs each timeout input again, takes a stack sample after a few
# seconds, and sorts the inputs by where they are: in the interpreter (the
# script's own loop, and the built-ins it calls), or with a frame of the
# numerical, probability or reliability library near the top, which is worth
# reading: a library routine that does not end, or a script loop caught
# while it called one.
#
#   tools/fuzz-timeouts.sh [DIR]
#
# DIR holds the timeout-* files (build-fuzz/findings/invocation when omitted).
# The inputs run as nobody in a scratch folder when run as root, with the
# target's own guards (system() off).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-fuzz/findings/invocation}
target=$root/build-fuzz/fuzz/fuzz_invocation
[ -x "$target" ] || { echo "build the fuzz targets first (tools/fuzz-run.sh)" >&2; exit 1; }
command -v gdb >/dev/null || { apt-get update -qq && apt-get install -y -qq gdb >/dev/null; }
as_user=()
[ "$(id -u)" = 0 ] && as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
scratch=$(mktemp -d /tmp/tolvane-timeouts.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
cp "$target" "$scratch/"
chmod -R a+rwX "$scratch"

script_loops=0
others=0
for input in "$dir"/timeout-*; do
  [ -e "$input" ] || continue
  cp "$input" "$scratch/input"
  chmod a+r "$scratch/input"
  (cd "$scratch" && exec "${as_user[@]}" ./fuzz_invocation -timeout=1000 input >/dev/null 2>&1) &
  runner=$!
  sleep 3
  pid=$(pgrep -P "$runner" -f fuzz_invocation || echo "$runner")
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "ended:   $(basename "$input")"
    continue
  fi
  # The innermost frames and the source files they are in.
  trace=$(gdb -batch -p "$pid" -ex "bt 10" 2>/dev/null | grep -E '^#' || true)
  kill -9 "$pid" "$runner" 2>/dev/null || true
  wait "$runner" 2>/dev/null || true
  frames=$(sed -E 's/^#[0-9]+ +(0x[0-9a-f]+ in )?//; s/ \(.*//' <<<"$trace" | head -6 | tr '\n' ' ')
  if grep -q -E " at $root/(prob|numeric|reliability)/" <<<"$trace"; then
    others=$((others + 1))
    echo "library: $(basename "$input"): $frames"
  else
    script_loops=$((script_loops + 1))
    echo "script:  $(basename "$input")"
  fi
done
echo "$script_loops in the script's own code, $others elsewhere"
[ "$others" = 0 ]
