#!/usr/bin/env bash
# Where the whole-invocation target's timeouts spend their time. That target
# lets an input run out its time, since a script may loop for ever; but a
# library routine that never ends, reached from a script, times out the same
# way. This runs each timeout input again for SECONDS, and one that is still
# running then gets a stack sample: in the interpreter (the script's own
# loop, and the built-ins it calls), or with a frame of the numerical,
# probability or reliability library near the top, which is worth reading (a
# library routine that does not end, or a script loop caught while it called
# one). The sanitizer build runs a library routine that calls a script
# function some 30 times slower than a release build: give bounded but long
# walks the time to end.
#
#   tools/fuzz-timeouts.sh [DIR [SECONDS [JOBS]]]
#
# DIR holds the timeout-* files (build-fuzz/findings/invocation when omitted);
# SECONDS is 3 when omitted, JOBS the inputs run at once (every core). The
# inputs run as nobody in a scratch folder when run as root, with the target's
# own guards (system() off). Fails when any input ends up in the library.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-fuzz/findings/invocation}
seconds=${2:-3}
jobs=${3:-$(nproc)}
target=$root/build-fuzz/fuzz/fuzz_invocation
[ -x "$target" ] || { echo "build the fuzz targets first (tools/fuzz-run.sh)" >&2; exit 1; }
command -v gdb >/dev/null || { apt-get update -qq && apt-get install -y -qq gdb >/dev/null; }
scratch=$(mktemp -d /tmp/tolvane-timeouts.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
cp "$target" "$scratch/"
chmod -R a+rwX "$scratch"

# One input: "ended", "script" or "library" with its innermost frames.
classify() {
  local input=$1 work
  work=$(mktemp -d "$scratch/run.XXXXXX")
  cp "$input" "$work/input"
  chmod -R a+rwX "$work"
  local as_user=()
  [ "$(id -u)" = 0 ] && as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  (cd "$work" && exec "${as_user[@]}" "$scratch/fuzz_invocation" -timeout=100000 input >/dev/null 2>&1) &
  local pid=$!
  local waited=0
  while [ "$waited" -lt "$seconds" ] && kill -0 "$pid" 2>/dev/null; do
    sleep 1
    waited=$((waited + 1))
  done
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "ended:   $(basename "$input")"
    return
  fi
  local trace frames
  trace=$(gdb -batch -p "$pid" -ex "bt 10" 2>/dev/null | grep -E '^#' || true)
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  frames=$(sed -E 's/^#[0-9]+ +(0x[0-9a-f]+ in )?//; s/ \(.*//' <<<"$trace" | head -6 | tr '\n' ' ')
  if grep -q -E " at $root/(prob|numeric|reliability)/" <<<"$trace"; then
    echo "library: $(basename "$input"): $frames"
  else
    echo "script:  $(basename "$input")"
  fi
}
export -f classify
export scratch seconds root

ls "$dir"/timeout-* 2>/dev/null | xargs -r -P "$jobs" -I{} bash -c 'classify "$1"' _ {} | sort | tee "$scratch/report"
ended=$(grep -c '^ended' "$scratch/report" || true)
loops=$(grep -c '^script' "$scratch/report" || true)
library=$(grep -c '^library' "$scratch/report" || true)
echo "$ended ended within ${seconds} s, $loops in the script's own code, $library with the library near the top"
[ "$library" = 0 ]
