#!/usr/bin/env bash
# progress.sh SWEEP STANDIN SCRATCH: with standard error a terminal (a
# pseudo-terminal of script(1)), the progress line is drawn before each
# run and erased before the table's rows; with it a file, there is none.
set -uo pipefail
sweep=$1 standin=$2 scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch/work"
cd "$scratch"
truncate -s 1M scratch.img
failed=0
fail() {
  echo "$*" >&2
  failed=1
}
export STANDIN=rec
cmd="'$sweep' --workdir work --plomet '$standin' -c 1,2 -r 2 70 100 4096 0 25600 7 10 scratch.img"

# All the terminal got, standard output and error together.
script -qec "$cmd" /dev/null </dev/null >tty.txt 2>&1 || fail "the sweep failed under a terminal"
t=$(<tty.txt)
cr=$'\r'
# Each step's line as its run begins, its copies starting; the times are
# the clock's, and how they are worked out is the unit tests'
# (progress_test.cc).
time='[0-9]+:[0-9][0-9]'
for step in "copies 1, run 1 of 2: step 1 of 4, starting, $time elapsed$cr" \
            "copies 1, run 2 of 2: step 2 of 4, starting, $time elapsed, about $time left$cr" \
            "copies 2, run 1 of 2: step 3 of 4, starting, $time elapsed, about $time left$cr" \
            "copies 2, run 2 of 2: step 4 of 4, starting, $time elapsed, about $time left$cr"; do
  [[ $t =~ $cr$step ]] || fail "no progress line '$step' on the terminal"
done
# Erased, blanks over the whole of the last line drawn, then each row and
# the saturation line at the start of a line of their own.
for row in "     1   2/2 " "     2   2/2 "; do
  if [[ $t =~ $cr(copies [^$cr]*)$cr( +)$cr"$row" ]] && ((${#BASH_REMATCH[2]} == ${#BASH_REMATCH[1]})); then
    continue
  fi
  fail "the line was not erased before the row '$row'"
done
[[ $t == *"$cr"$'\n'"saturation not known"* || $t == *"$cr"$'\n'"saturates at"* || $t == *"$cr"$'\n'"does not saturate"* ]] ||
  fail "the saturation line is not on a line of its own"

# Standard error a file, standard output still the terminal: no progress.
script -qec "$cmd 2>err.txt" /dev/null </dev/null >tty2.txt 2>&1 || fail "the sweep failed with standard error a file"
[[ -s err.txt ]] && fail "progress text in a file: $(cat -A err.txt)"
grep -q "step" tty2.txt && fail "progress text on the terminal with standard error a file"
grep -q "^     2   2/2 " tty2.txt || fail "no table on the terminal: $(cat tty2.txt)"

if ((failed)); then
  echo "(scratch folder kept: $scratch)" >&2
  exit 1
fi
cd / && rm -rf "$scratch"
