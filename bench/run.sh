#!/usr/bin/env bash
# Runs the script workloads through an optimised tolvane and, where a Lua
# version of the same algorithm exists, through lua5.4, and prints each time
# side by side: bench/run.sh [REPEATS]
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
repeats=${1:-3}
TOLVANE_NO_GUI=1 source "$root/tools/deps.sh"
for pkg in lua5.4 bc; do dpkg -s $pkg >/dev/null 2>&1 || { apt-get update -qq && apt-get install -y -qq $pkg >/dev/null; }; done
cmake -S "$root" -B "$root/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTOLVANE_GUI=OFF >/dev/null
cmake --build "$root/build-bench" --target tolvane >/dev/null
cmake --build "$root/build-bench" --target bench_native >/dev/null 2>&1 || true
bin=$root/build-bench/tolvane
scripts=$root/bench/scripts

# Best wall time of $repeats runs of a command, in seconds.
best() {
  local best_time=""
  for _ in $(seq "$repeats"); do
    local start end t
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc -l)
    if [ -z "$best_time" ] || [ "$(echo "$t < $best_time" | bc -l)" = 1 ]; then best_time=$t; fi
  done
  printf '%.3f' "$best_time"
}

printf '%-14s %10s %10s %8s  %s\n' workload tolvane peer ratio peer
cd "$scripts"
for tvl in *.tvl; do
  name=${tvl%.tvl}
  t=$(best "$bin" "$tvl")
  if [ -f "$name.lua" ]; then
    p=$(best lua5.4 "$name.lua")
    peer=lua5.4
  elif [ -x "$root/build-bench/bench/bench_native" ] && "$root/build-bench/bench/bench_native" --has "$name"; then
    p=$(best "$root/build-bench/bench/bench_native" "$name")
    peer="native C++"
  else
    printf '%-14s %10s\n' "$name" "$t"
    continue
  fi
  printf '%-14s %10s %10s %8.2f  %s\n' "$name" "$t" "$p" "$(echo "$t / $p" | bc -l)" "$peer"
done

# Rare events: pf = 1.1163e-6 (five unit exponentials above 23.3) to a c.o.v.
# of 0.1. Crude Monte Carlo runs 10^6 samples and is extrapolated to the
# (1 - pf)/(pf 0.1^2) = 8.96e7 that it needs; the others run to the target.
echo
printf '%-22s %12s %10s %12s\n' "pf 1.1e-6, cov 0.1" "calls of G" "time (s)" "MC calls /"
rare=$root/bench/rare
mc_calls=89580000
mc_time=$(best "$bin" "$rare/mc.tvl")
mc_time=$(echo "$mc_time * $mc_calls / 1000000" | bc -l)
printf '%-22s %12d %10.1f %12s\n' "crude MC (extrapol.)" "$mc_calls" "$mc_time" "1"
for method in is subset; do
  t=$(best "$bin" "$rare/$method.tvl")
  calls=$("$bin" "$rare/$method.tvl" | awk '/^calls/ {print $2}')
  printf '%-22s %12d %10.3f %12.0f\n' "$method" "$calls" "$t" "$(echo "$mc_calls / $calls" | bc -l)"
done
