#!/usr/bin/env bash
# Runs one golden script case through the real binary and compares its output.
#   run_golden.sh TOLVANE CASE.tvl
# Beside CASE.tvl: CASE.out (exact expected standard output), optional CASE.in
# (standard input), optional CASE.args (the arguments, one a line, in place of
# CASE.tvl), optional CASE.err (exact standard error), optional CASE.exit (expected exit code, 0 when absent).
# The script runs in a scratch copy of its folder, so cases that write files
# leave the source tree clean. The greeting's date is masked as <date>.
set -u
bin=$1
script=$2
dir=$(cd "$(dirname "$script")" && pwd)
base=$(basename "$script" .tvl)
expected_out="$dir/$base.out"
expected_exit=0
[ -f "$dir/$base.exit" ] && expected_exit=$(tr -d '[:space:]' < "$dir/$base.exit")
input=/dev/null
[ -f "$dir/$base.in" ] && input="$dir/$base.in"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$dir"/. "$work"/
cd "$work"
actual="$work/.actual.out"
args=("$base.tvl")
# CASE.args, when present, holds the arguments instead (one per line).
[ -f "$dir/$base.args" ] && mapfile -t args < "$dir/$base.args"
"$bin" "${args[@]}" < "$input" > "$actual.raw" 2> "$work/.stderr"
status=$?
sed -E 's/^(:-D hello \.\.\. ).*$/\1<date>/' "$actual.raw" > "$actual"

failed=0
if [ ! -f "$expected_out" ]; then
  echo "missing expected output $expected_out; actual output was:"
  cat "$actual"
  failed=1
elif ! diff -u --label expected --label actual "$expected_out" "$actual"; then
  failed=1
fi
if [ "$status" != "$expected_exit" ]; then
  echo "exit code $status, expected $expected_exit"
  failed=1
fi
if [ -f "$dir/$base.err" ]; then
  diff -u --label expected-stderr --label actual-stderr "$dir/$base.err" "$work/.stderr" || failed=1
elif [ -s "$work/.stderr" ]; then
  echo "standard error:"
  cat "$work/.stderr"
  # The sanitizers report on standard error; anything there from them is a failure.
  grep -q -E 'Sanitizer|runtime error:' "$work/.stderr" && failed=1
fi
exit $failed
