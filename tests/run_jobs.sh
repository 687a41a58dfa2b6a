#!/usr/bin/env bash
# Runs one golden case as run_golden.sh does, once for each number of jobs:
# every transcript, standard error and exit status must be the ones the case
# expects of the sequential run.
#   run_jobs.sh TOLVANE CASE.tvl [JOBS ...]   (2 3 7 when none are given)
set -u
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
script=$2
shift 2
counts=("$@")
[ ${#counts[@]} -eq 0 ] && counts=(2 3 7)
here=$(cd "$(dirname "$0")" && pwd)
wrapper=$(mktemp)
trap 'rm -f "$wrapper"' EXIT
chmod +x "$wrapper"
failed=0
for n in "${counts[@]}"; do
  printf '#!/bin/sh\nexec "%s" --jobs %s "$@"\n' "$bin" "$n" > "$wrapper"
  bash "$here/run_golden.sh" "$wrapper" "$script" || { echo "(with --jobs $n)"; failed=1; }
done
exit $failed
