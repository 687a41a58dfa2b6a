#!/usr/bin/env bash
# Long simulations through the real binary: Ctrl+C once and twice, SIGINT and
# SIGTERM outside a simulation, a worker killed by a signal, job() and the
# job-numbered names, and the progress line on a pseudo-terminal and off one.
# After each run no process of it may be left.
#   long_simulations.sh TOLVANE FIXTURES
set -u
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
fixtures=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# A fresh folder with the fixtures for each case.
fresh() {
  rm -rf "$work/case"
  mkdir "$work/case"
  cp "$fixtures"/*.tvl "$work/case/"
  cd "$work/case" || exit 1
}

# No process runs a fixture of this folder any more.
no_process_left() {
  sleep 0.2
  if pgrep -f "$work/case" >/dev/null; then
    fail "$1: processes left: $(pgrep -af "$work/case")"
  fi
}

# Starts FIXTURE with the given jobs in the background, waits until it has
# begun its long part, and sends the signals given (one second apart from
# the start, a hundredth of a second from each other).
run_signalled() {
  local jobs=$1 fixture=$2
  shift 2
  "$bin" --jobs "$jobs" "$work/case/$fixture" > out.txt 2> err.txt &
  local pid=$!
  for _ in $(seq 200); do [ -f started ] && break; sleep 0.05; done
  sleep 1
  for s in "$@"; do
    kill -s "$s" "$pid"
    sleep 0.01
  done
  wait "$pid"
  status=$?
}

for jobs in 1 4; do
  # One Ctrl+C: the simulation stops, the run goes on.
  fresh
  run_signalled "$jobs" slow.tvl INT
  [ "$status" = 0 ] || fail "Ctrl+C once, --jobs $jobs: status $status"
  grep -qE '^pending lineSimulation interrupted after [1-9][0-9]* simulations\.$' out.txt ||
    fail "Ctrl+C once, --jobs $jobs: no interruption message: $(cat out.txt)"
  grep -q '^after the simulation: TRUE    TRUE' out.txt || fail "Ctrl+C once, --jobs $jobs: the run did not go on"
  grep -q '^a draw after it TRUE' out.txt || fail "Ctrl+C once, --jobs $jobs: no draw after the call"
  grep -q ';-) bye.' out.txt || fail "Ctrl+C once, --jobs $jobs: the run did not end normally"
  no_process_left "Ctrl+C once, --jobs $jobs"

  # Twice: the run ends at once with 130, the pending line and the file flushed.
  fresh
  run_signalled "$jobs" slow_calls.tvl INT INT
  [ "$status" = 130 ] || fail "Ctrl+C twice, --jobs $jobs: status $status"
  [ "$(tail -c 12 out.txt)" = "pending line" ] || fail "Ctrl+C twice, --jobs $jobs: pending line lost: $(cat out.txt)"
  grep -q 'written before the end' kept.txt || fail "Ctrl+C twice, --jobs $jobs: the open file was not flushed"
  no_process_left "Ctrl+C twice, --jobs $jobs"
done

# Outside a simulation: SIGINT ends the run with 130, SIGTERM by the signal.
for signal in INT TERM; do
  fresh
  run_signalled 4 busy.tvl "$signal"
  expected=130
  [ "$signal" = TERM ] && expected=143
  [ "$status" = "$expected" ] || fail "SIG$signal outside a simulation: status $status"
  [ "$(tail -c 12 out.txt)" = "pending line" ] || fail "SIG$signal outside a simulation: pending line lost"
  grep -q 'written before the end' kept.txt || fail "SIG$signal outside a simulation: the open file was not flushed"
  no_process_left "SIG$signal outside a simulation"
done

# A worker killed by a signal: a run-time error, status 2, every worker gone.
fresh
"$bin" --jobs 3 "$work/case/killed.tvl" > out.txt 2> err.txt
status=$?
[ "$status" = 2 ] || fail "killed worker: status $status"
grep -q '^:-( Run time error in line [0-9]*: Simulation worker ended unexpectedly$' out.txt ||
  fail "killed worker: no run-time error: $(cat out.txt)"
grep -q 'not reached' out.txt && fail "killed worker: the run went on"
for pid in $(sort -u pids.txt); do
  kill -0 "$pid" 2>/dev/null && fail "killed worker: worker $pid outlived the run"
done
no_process_left "killed worker"

# job(): 0 in the main process, 1 to N in the workers, and in names.
for jobs in 1 4; do
  fresh
  "$bin" --jobs "$jobs" "$work/case/jobs.tvl" > out.txt 2> err.txt || fail "job(), --jobs $jobs: status $?"
  grep -qE '^main job +0$' out.txt || fail "job(), --jobs $jobs: main job is not 0"
  mean=$(sed -n 's/^mean job *//p' out.txt)
  seen=$(sort -u seen.txt | tr '\n' ' ')
  files=$(ls work*.txt | tr '\n' ' ')
  if [ "$jobs" = 1 ]; then
    [ "$mean" = "0.000" ] || fail "job(), sequential: mean $mean"
    [ "$seen" = "0 " ] || fail "job(), sequential: TOLVANE_JOB $seen"
    [ "$files" = "work0.txt " ] || fail "job(), sequential: files $files"
  else
    awk -v m="$mean" 'BEGIN { exit !(m >= 1 && m <= 4) }' || fail "job(), --jobs 4: mean $mean"
    [ "$seen" = "1 2 3 4 " ] || fail "job(), --jobs 4: TOLVANE_JOB $seen"
    [ "$files" = "work1.txt work2.txt work3.txt work4.txt " ] || fail "job(), --jobs 4: files $files"
  fi
  no_process_left "job(), --jobs $jobs"
done

# The progress line: on a terminal's standard error, redrawn with a carriage
# return and cleared at the end; never on standard output, never off a terminal.
fresh
"$bin" --jobs 2 "$work/case/progress.tvl" > plain.txt 2> plain.err
TOLVANE_PROGRESS_AFTER=0 "$bin" --jobs 2 "$work/case/progress.tvl" > quiet.txt 2> quiet.err
[ -s quiet.err ] && fail "progress: written to standard error that is not a terminal: $(cat -v quiet.err)"
cmp -s <(grep -v hello plain.txt) <(grep -v hello quiet.txt) || fail "progress: the transcript changed"
if command -v script >/dev/null; then
  TOLVANE_PROGRESS_AFTER=0 script -qec "$bin --jobs 2 $work/case/progress.tvl" /dev/null > pty.txt < /dev/null
  grep -qaE $'\rSimulation [0-9]+/20000  c\\.o\\.v\\. [0-9.]+/0\\.0100  [0-9.e+]+/s  [0-9:?]+ left\e\\[K' pty.txt ||
    fail "progress: no progress line on the terminal: $(cat -v pty.txt)"
  grep -qa $'\r\e\\[Ksimulations' pty.txt || fail "progress: the line was not cleared before the output went on"
  # Without the line and the terminal's line ends, the transcript is the plain one.
  sed -E $'s/\r?Simulation [^\e]*\e\\[K//g; s/\r\e\\[K//g; s/\r$//' pty.txt | grep -v hello > pty-plain.txt
  cmp -s pty-plain.txt <(grep -v hello plain.txt) || fail "progress: the terminal transcript differs: $(diff pty-plain.txt <(grep -v hello plain.txt))"
fi
no_process_left "progress"

cd /
if [ "$failures" = 0 ]; then
  echo "long simulations: all cases passed"
  exit 0
fi
exit 1
