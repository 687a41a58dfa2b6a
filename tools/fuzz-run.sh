#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each on its seed corpus for a bounded time, as an unprivileged user
# in a scratch folder (the scripts it makes up may write files). Fails on any
# crash, sanitizer report, leak, or library routine that outlives its time.
#
#   tools/fuzz-run.sh [SECONDS [JOBS]]
#
# SECONDS is the time of each target (60 when omitted: CI's share); JOBS the
# processes per target (1), or a count per target such as
# library=6,compile=2,invocation=1 (a target left out gets 1).
# tools/fuzz-campaign.sh runs a long campaign on every core with this same
# script. What a run finds is kept in
# build-fuzz/findings/; every crash belongs in tests/scripts/ as a regression
# case, and inputs worth keeping in fuzz/corpus/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
jobs=${2:-1}
# The processes of one target.
jobs_of() {
  case $jobs in
    *=*) local n; n=$(tr ',' '\n' <<<"$jobs" | sed -n "s/^$1=//p"); echo "${n:-1}" ;;
    *) echo "$jobs" ;;
  esac
}
source "$root/tools/deps.sh"
build=$root/build-fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DTOLVANE_FUZZ=ON -DTOLVANE_GUI=OFF \
  -DBUILD_TESTING=OFF -DTOLVANE_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${TOLVANE_BUILD_JOBS:-$(nproc)}" --target fuzz_invocation fuzz_compile fuzz_library

scratch=$(mktemp -d /tmp/tolvane-fuzz.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
# The unprivileged user may not see the source tree (a clone in root's home):
# what the targets read is copied beside them.
cp "$root/fuzz/tolvane.dict" "$scratch/"
cp "$root/tests/lsan.supp" "$scratch/"
export LSAN_OPTIONS="suppressions=$scratch/lsan.supp"
# Root runs the targets as nobody: a made-up script can name any file.
as_user=()
if [ "$(id -u)" = 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi

# target, corpus, per-input seconds, extra flags. A script can loop forever
# or ask for gigabytes on purpose, so the whole-invocation target ignores
# timeouts and running out of memory (each input runs in a child); the compile
# phase and the library must always end, within bounded memory.
run_target() {
  local target=$1 corpus=$2 limit=$3; shift 3
  local dir=$scratch/$target
  mkdir -p "$dir/corpus" "$dir/work"
  for seeds in $corpus; do cp "$root/fuzz/corpus/$seeds"/* "$dir/corpus/"; done
  cp "$build/fuzz/fuzz_$target" "$dir/"
  chmod -R a+rwX "$dir"
  chmod a+rx "$scratch"
  chmod a+r "$scratch/tolvane.dict" "$scratch/lsan.supp"
  # Inputs that run long are scheduled less often (never left out): a few
  # calls that walk a million masses took most of the library target's time.
  (cd "$dir/work" && "${as_user[@]}" "$dir/fuzz_$target" -dict="$scratch/tolvane.dict" \
      -max_total_time="$seconds" -timeout="$limit" -rss_limit_mb=2560 -entropic_scale_per_exec_time=1 \
      -artifact_prefix="$dir/" -print_final_stats=1 "$@" "$dir/corpus" >"$dir/log" 2>&1)
}

# A campaign (TOLVANE_FUZZ_CAMPAIGN=1) goes on after a finding, keeping
# each one; a bounded run stops at the first.
campaign=${TOLVANE_FUZZ_CAMPAIGN:-0}
status=0
pids=()
# TOLVANE_FUZZ_TARGETS names a subset (to restart one target of a campaign).
read -r -a targets <<<"${TOLVANE_FUZZ_TARGETS:-invocation compile library}"
for target in "${targets[@]}"; do
  # The compile target also takes what earlier campaigns found for it, which
  # may loop when run: the whole-invocation target starts from the test scripts.
  # The library target reads at most 48 bytes (law, count, four numbers of
  # 9 bytes, operation, argument): longer inputs would repeat shorter ones.
  corpus=scripts limit=10 lenient=0 length=8192
  [ "$target" = compile ] && corpus="scripts compile"
  [ "$target" = library ] && corpus=library limit=5 length=48
  [ "$target" = invocation ] && lenient=1
  n=$(jobs_of "$target")
  extra=(-max_len="$length")
  if [ "$target" = invocation ] || [ "$n" -gt 1 ] || [ "$campaign" = 1 ]; then
    extra+=(-fork="$n" -ignore_timeouts="$lenient" -ignore_ooms="$lenient" -ignore_crashes="$campaign")
  fi
  run_target "$target" "$corpus" "$limit" "${extra[@]}" &
  pids+=($!)
done
for i in "${!pids[@]}"; do
  target=${targets[$i]}
  code=0
  wait "${pids[$i]}" || code=$?
  dir=$scratch/$target
  # The last status line's count: "#N ..." in-process, "#N: ..." in fork mode.
  runs=$(grep -o -E '^#[0-9]+' "$dir/log" | tail -1 | tr -d '#' || true)
  # What counts: any crash or leak; a timeout or running out of memory except
  # where the target allows them (a slow unit is never a fault).
  faults='crash|leak|timeout|oom'
  [ "$target" = invocation ] && faults='crash|leak'
  found=$(ls "$dir" | grep -E "^($faults)-" || true)
  if [ "$code" != 0 ] || [ -n "$found" ] || grep -q -E 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' "$dir/log"; then
    echo "fuzz_$target: FAILED (status $code)"
    grep -E -A30 'ERROR: |runtime error:' "$dir/log" | head -60 || true
    status=1
  else
    echo "fuzz_$target: passed, ${runs:-?} inputs in ${seconds}s on $(jobs_of "$target") processes"
  fi
  mkdir -p "$build/findings/$target"
  cp "$dir/log" "$build/findings/$target/log"
  for f in $found; do cp "$dir/$f" "$build/findings/$target/"; done
  # The timeouts that do not count are kept too, for tools/fuzz-timeouts.sh.
  [ "$target" = invocation ] && cp "$dir"/timeout-* "$build/findings/$target/" 2>/dev/null || true
  # New corpus entries, for whoever wants to grow the seed corpus.
  mkdir -p "$build/findings/$target/corpus"
  cp -n "$dir/corpus"/* "$build/findings/$target/corpus/" 2>/dev/null || true
done
exit $status
