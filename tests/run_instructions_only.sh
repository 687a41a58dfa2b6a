#!/usr/bin/env bash
# The check that nothing falls back to token code: every script given runs
# with TOLVANE_INSTRUCTIONS_ONLY=1, under which a body, statement, expression
# or argument that would run as token code ends the run with an internal error
# (status 70). Each such script is listed with the construct; any makes the
# check fail. Scripts run as the golden cases run them (.in, .args), except
# that a dump case runs its script instead of dumping it.
#   run_instructions_only.sh TOLVANE SCRIPT...
set -u
bin=$1
shift
failed=0
source "$(dirname "$0")/case_inputs.sh"
for script in "$@"; do
  case_inputs "$script"
  [ "${args[0]:-}" = --dump-code ] && args=("$name")
  work=$(mktemp -d)
  cp -R "$dir"/. "$work"/
  (cd "$work" && TOLVANE_INSTRUCTIONS_ONLY=1 timeout 120 "$bin" "${args[@]}" < "$input" > /dev/null 2> "$work/.stderr")
  if [ $? -eq 70 ]; then
    echo "$script: $(grep -m1 'internal error' "$work/.stderr")"
    failed=1
  fi
  rm -rf "$work"
done
exit $failed
