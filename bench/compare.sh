#!/usr/bin/env bash
# Times an older tolvane, the current one and the peer of each workload in
# interleaved rounds (older, current, peer in every round), so that a load
# that comes and goes touches all three alike, and prints the best of each
# and both ratios to the peer:
#
#   bench/compare.sh OLD_TOLVANE [ROUNDS]
#
# OLD_TOLVANE is a binary built from an earlier commit (for example with
# `git worktree add /tmp/old COMMIT` and a Release build there). The current
# binary and the native twins are bench/run.sh's, built first.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
old=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
rounds=${2:-21}
TOLVANE_NO_GUI=1 source "$root/tools/deps.sh"
dpkg -s lua5.4 >/dev/null 2>&1 || { apt-get update -qq && apt-get install -y -qq lua5.4 >/dev/null; }
cmake -S "$root" -B "$root/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTOLVANE_GUI=OFF >/dev/null
cmake --build "$root/build-bench" --target tolvane bench_native >/dev/null
python3 - "$old" "$root/build-bench/tolvane" "$root/build-bench/bench/bench_native" "$root/bench/scripts" "$rounds" <<'EOF'
import os, subprocess, sys, time

old, new, native, scripts, rounds = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])

def seconds(command):
    start = time.perf_counter()
    subprocess.run(command, cwd=scripts, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start

print("%-13s %9s %9s %9s %8s %8s  %s" % ("workload", "older", "current", "peer", "older/", "current/", "peer"))
for name in sorted(f[:-4] for f in os.listdir(scripts) if f.endswith(".tvl")):
    if os.path.exists(os.path.join(scripts, name + ".lua")):
        peer, label = ["lua5.4", name + ".lua"], "lua5.4"
    elif subprocess.run([native, "--has", name], stdout=subprocess.DEVNULL).returncode == 0:
        peer, label = [native, name], "native C++"
    else:
        continue
    best = [float("inf")] * 3
    for _ in range(rounds):
        for i, command in enumerate(([old, name + ".tvl"], [new, name + ".tvl"], peer)):
            best[i] = min(best[i], seconds(command))
    print("%-13s %9.4f %9.4f %9.4f %8.2f %8.2f  %s"
          % (name, best[0], best[1], best[2], best[0] / best[2], best[1] / best[2], label))
EOF
