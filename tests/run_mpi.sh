#!/usr/bin/env bash
# Runs one golden case as run_golden.sh does, under mpirun with each number of
# ranks: the transcript, standard error and exit status must be the ones the
# case expects of the sequential run.
#   run_mpi.sh TOLVANE-MPI CASE.tvl [RANKS ...]   (1 3 when none are given)
set -u
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
script=$2
shift 2
counts=("$@")
[ ${#counts[@]} -eq 0 ] && counts=(1 3)
here=$(cd "$(dirname "$0")" && pwd)
root=""
[ "$(id -u)" = 0 ] && root=--allow-run-as-root
wrapper=$(mktemp)
trap 'rm -f "$wrapper"' EXIT
chmod +x "$wrapper"
failed=0
for n in "${counts[@]}"; do
  # -q: mpirun adds none of its own notes to standard error.
  printf '#!/bin/sh\nexec mpirun --oversubscribe %s -q -n %s "%s" "$@"\n' "$root" "$n" "$bin" > "$wrapper"
  bash "$here/run_golden.sh" "$wrapper" "$script" || { echo "(with $n ranks)"; failed=1; }
done
exit $failed
