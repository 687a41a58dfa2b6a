#!/usr/bin/env bash
# Runs one script through both execution paths and compares them: the
# instruction path (the default) and the token path (TOLVANE_REFERENCE=1),
# which is the oracle. Standard output (the greeting's date masked), standard
# error and the exit status must be identical.
#   run_differential.sh TOLVANE SCRIPT
# Beside SCRIPT, an optional .in (standard input) and .args (the arguments,
# one a line, in place of SCRIPT) are used as the golden cases use them. Each
# run happens in a scratch copy of the script's folder.
set -u
bin=$1
script=$2
source "$(dirname "$0")/case_inputs.sh"
case_inputs "$script"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run LABEL [ENV...]: output in $work/LABEL.out, .err, .status
run() {
  local label=$1
  shift
  mkdir "$work/$label"
  cp -R "$dir"/. "$work/$label"/
  (cd "$work/$label" && env "$@" timeout 120 "$bin" "${args[@]}" < "$input" > "$work/$label.raw" 2> "$work/$label.err"
   echo $? > "$work/$label.status")
  sed -E 's/^(:-D hello \.\.\. ).*$/\1<date>/' "$work/$label.raw" > "$work/$label.out"
}
run instructions TOLVANE_REFERENCE=0
run reference TOLVANE_REFERENCE=1

failed=0
diff -u --label reference --label instructions "$work/reference.out" "$work/instructions.out" || failed=1
diff -u --label reference-stderr --label instructions-stderr "$work/reference.err" "$work/instructions.err" || failed=1
if ! cmp -s "$work/reference.status" "$work/instructions.status"; then
  echo "exit status $(cat "$work/instructions.status"), reference $(cat "$work/reference.status")"
  failed=1
fi
exit $failed
