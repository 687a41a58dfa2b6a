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
