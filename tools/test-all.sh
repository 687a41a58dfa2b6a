#!/usr/bin/env bash
# Builds everything twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer), warnings on, and runs every test in both; then
# runs each fuzz target for a minute (tools/fuzz-run.sh).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/deps.sh"
jobs=$(nproc)
run_suite() {
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -G Ninja -DBUILD_TESTING=ON -DTOLVANE_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest -j "$jobs" --output-on-failure --timeout 600)
}
echo "== plain build (with tolvane-mpi: the simulation cases also run under mpirun)"
run_suite "$root/build" -DTOLVANE_MPI=ON
echo "== sanitizer build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp
run_suite "$root/build-asan" -DTOLVANE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
echo "== fuzz targets"
bash "$root/tools/fuzz-run.sh" 60
