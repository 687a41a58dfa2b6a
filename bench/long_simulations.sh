#!/usr/bin/env bash
# Speed-up of the parallel simulations, side by side with the sequential run
# in one go: the ~50 us limit state (mc_expensive, 10^5 samples) with 1, 2,
# 4, 8 and 16 jobs and, when tolvane-mpi is built, under mpirun with 1 to 8
# ranks; and the cheap R - S workload (mc_normal, 10^6 samples) with 1 and 8
# jobs. Every run must print the same numbers; the script checks it.
#   bench/long_simulations.sh [REPEATS]
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
repeats=${1:-3}
TOLVANE_NO_GUI=1 source "$root/tools/deps.sh"
dpkg -s bc >/dev/null 2>&1 || { apt-get update -qq && apt-get install -y -qq bc >/dev/null; }
build=$root/build-bench-mpi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTOLVANE_GUI=OFF \
  -DTOLVANE_MPI=ON >/dev/null
cmake --build "$build" --target tolvane >/dev/null
cmake --build "$build" --target tolvane-mpi >/dev/null 2>&1 || true
bin=$build/tolvane
mpi=$build/tolvane-mpi
root_flag=""
[ "$(id -u)" = 0 ] && root_flag=--allow-run-as-root
cd "$root/bench/scripts"

# Best wall time of $repeats runs, in seconds; the transcript (without the
# greeting's date) must be the reference one.
best() {
  local reference=$1 best_time="" start end t
  shift
  for _ in $(seq "$repeats"); do
    start=$(date +%s.%N)
    "$@" 2>/dev/null | grep -v '^:-D hello' > /tmp/tolvane-bench.out
    end=$(date +%s.%N)
    cmp -s /tmp/tolvane-bench.out "$reference" || { echo "different results from: $*" >&2; exit 1; }
    t=$(echo "$end - $start" | bc -l)
    if [ -z "$best_time" ] || [ "$(echo "$t < $best_time" | bc -l)" = 1 ]; then best_time=$t; fi
  done
  printf '%.3f' "$best_time"
}

reference() {
  "$bin" "$1" | grep -v '^:-D hello' > "/tmp/tolvane-bench-$1.ref"
  echo "/tmp/tolvane-bench-$1.ref"
}

echo "cores: $(nproc), load average: $(cut -d' ' -f1-3 /proc/loadavg)"
ref=$(reference mc_expensive.tvl)
base=$(best "$ref" "$bin" --jobs 1 mc_expensive.tvl)
printf '%-34s %9s %9s\n' "mc_expensive (10^5 x ~50 us)" seconds speed-up
for jobs in 1 2 4 8 16; do
  t=$(best "$ref" "$bin" --jobs "$jobs" mc_expensive.tvl)
  printf '%-34s %9s %9.2f\n' "--jobs $jobs" "$t" "$(echo "$base / $t" | bc -l)"
done
if [ -x "$mpi" ] && command -v mpirun >/dev/null; then
  for ranks in 1 2 3 4 5 6 7 8; do
    t=$(best "$ref" mpirun --oversubscribe $root_flag -q -n "$ranks" "$mpi" mc_expensive.tvl)
    printf '%-34s %9s %9.2f\n' "mpirun -n $ranks" "$t" "$(echo "$base / $t" | bc -l)"
  done
fi
ref=$(reference mc_normal.tvl)
cheap1=$(best "$ref" "$bin" --jobs 1 mc_normal.tvl)
cheap8=$(best "$ref" "$bin" --jobs 8 mc_normal.tvl)
printf '%-34s %9s %9s\n' "mc_normal (10^6 x R - S)" seconds ratio
printf '%-34s %9s %9.2f\n' "--jobs 1" "$cheap1" 1
printf '%-34s %9s %9.2f\n' "--jobs 8 (time against --jobs 1)" "$cheap8" "$(echo "$cheap8 / $cheap1" | bc -l)"
