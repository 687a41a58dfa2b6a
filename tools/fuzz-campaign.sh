#!/usr/bin/env bash
# A long local fuzzing campaign: every target on every core for HOURS hours
# (8 when omitted), going on after each finding. What it finds (crashes,
# sanitizer reports, hangs of the library, leaks) and the grown corpora are
# kept in build-fuzz/findings/; the log of each target ends with its count.
#
#   tools/fuzz-campaign.sh [HOURS [JOBS]]
#
# JOBS is the number of processes per target (a third of the cores when
# omitted: three targets run side by side), or a count per target, such as
# library=6,compile=2,invocation=1. TOLVANE_FUZZ_TARGETS="library" (any subset
# of the three) runs only those.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
hours=${1:-8}
jobs=${2:-$(( $(nproc) / 3 > 0 ? $(nproc) / 3 : 1 ))}
seconds=$(python3 -c "print(int(float('$hours') * 3600))")
TOLVANE_FUZZ_CAMPAIGN=1 exec bash "$root/tools/fuzz-run.sh" "$seconds" "$jobs"
