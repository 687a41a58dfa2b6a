#!/usr/bin/env bash
# Builds tolvane and runs an example script: tools/run-example.sh [SCRIPT]
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
TOLVANE_NO_GUI=1 TOLVANE_NO_MPI=1 source "$root/tools/deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DBUILD_TESTING=OFF >/dev/null
cmake --build "$root/build" --target tolvane
script=${1:-$root/examples/tour.tvl}
cd "$(dirname "$script")"
exec "$root/build/tolvane" "$(basename "$script")"
