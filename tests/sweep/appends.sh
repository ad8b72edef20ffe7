#!/usr/bin/env bash
# appends.sh SWEEP SCRATCH: sweeps of different options appended to one
# CSV and one file of JSON lines, with the real worker on small files the
# first runs lay out: every sweep ends with status 0; the CSV has one
# header and every row its columns, saying what was asked; the charts drawn
# live and from both files show one series per workload the user gave (a
# --seconds sweep's counts, each of its own iters, are one).
set -uo pipefail
sweep=$1 scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/tmp"
cd "$scratch"
export TMPDIR=$scratch/tmp
failed=0
fail() {
  echo "$*" >&2
  failed=1
}
# Runs of some 100 ms: long enough for the driver to time, so that every
# run has a rate to draw.
w=(100 100 4096 0 2048 7 2000)
run() { # run NAME ARGS...: a sweep appending to s.csv and s.jsonl
  local name=$1 st
  shift
  "$sweep" -r 1 --csv s.csv --json s.jsonl "$@" >"$name.out" 2>"$name.err"
  st=$?
  ((st == 0)) || fail "the $name sweep ended with status $st: $(cat "$name.err")"
}
run plain -c 1,2 "${w[@]}" x.img
run seconds -c 1,2 --seconds 2 --ramp 1 --plot live "${w[@]}" x.img
run verify -c 1 --verify "${w[@]}" v.img
run plain_again -c 1 "${w[@]}" x.img

# Every row as wide as the header, and what each sweep asked.
python3 - <<'EOF' || fail "s.csv is not one table of what was asked"
import csv, sys
rows = list(csv.reader(open('s.csv', newline='')))
head, body = rows[0], rows[1:]
bad = [r for r in body if len(r) != len(head) or r == head]
if bad:
    sys.exit(f'rows of another width than the header\'s {len(head)}, or a second header: {bad}')
got = [(r[head.index('devices')].endswith('v.img'), r[head.index('verify_checked')] != '', r[head.index('given_iters')],
        r[head.index('given_seconds')], r[head.index('given_ramp')]) for r in body]
want = [(False, False, '2000', '', '')] * 2 + [(False, False, '2000', '2', '1')] * 2 + [(True, True, '2000', '', '')] + \
       [(False, False, '2000', '', '')]
if got != want:
    sys.exit(f'(on v.img, checked, given iters, seconds, ramp) of the rows: {got}, want {want}')
EOF

mkdir csv json
"$sweep" plot s.csv --plot csv/c >plot.out 2>plot.err || fail "plot s.csv failed: $(cat plot.err)"
"$sweep" plot s.jsonl --plot json/j >plot.out 2>plot.err || fail "plot s.jsonl failed: $(cat plot.err)"

# A chart's title, and the keys of its lines.
title() { python3 "$(dirname "$0")/svg_check.py" title "$1"; }
keys() { python3 -c '
import re, sys
svg = open(sys.argv[1], encoding="utf-8").read()
print("\n".join(re.findall(r"<g id=\"gnuplot_plot_\w+\" ><title>(.*?)</title>", svg)))' "$1"; }
words="100% reads, 100% random, 4 KiB blocks, blocks 0-2047"
# The --seconds sweep alone: one workload, named without iters.
for c in throughput latency time distribution; do
  [[ $(title "live-$c.svg") == *": $words, on $scratch/x.img" ]] ||
    fail "live-$c.svg is not of one workload: $(title "live-$c.svg")"
done
# Both files: the two sweeps on x.img and the one on v.img, three.
for c in throughput latency; do
  [[ $(title "csv/c-$c.svg") == *": 3 workloads" ]] || fail "csv/c-$c.svg is not of 3 workloads: $(title "csv/c-$c.svg")"
done
# The time chart's lines, one a count of each workload: 1 and 2 copies of
# 2000 iters (the first run of each count) and for 2 s, 1 copy checked;
# a run of 2000 iters that lasted less than one time slot has no line, so
# of those, the lines in their order, and the 2 s runs' always.
k=$(keys json/j-time.svg)
want="1 copy: $words, 2000 ops per copy, on $scratch/x.img
2 copies: $words, 2000 ops per copy, on $scratch/x.img
1 copy: $words, on $scratch/x.img
2 copies: $words, on $scratch/x.img
1 copy: $words, 2000 ops per copy, on $scratch/v.img"
# A key's entry too long for the chart names its device by the path's
# last parts after "…": each is read back as the line of want it is.
k=$(python3 -c '
import sys
want = sys.argv[2].split("\n")
for key in sys.argv[1].split("\n"):
    head, cut, tail = key.partition("\u2026")
    full = [w for w in want if w == key or (cut and w.startswith(head) and w.endswith(tail))]
    print(full[0] if full else key)' "$k" "$want")
of_want=$(grep -Fxf <(printf '%s\n' "$k") <<<"$want")
timed=$(grep -F ", on $scratch/x.img" <<<"$k" | grep -vF "ops per copy")
[[ $k == "$of_want" && $timed == "1 copy: $words, on $scratch/x.img
2 copies: $words, on $scratch/x.img" ]] || fail "json/j-time.svg has the lines
$k
want, of those with a whole time slot
$want"
[[ -n $(ls -A tmp) ]] && fail "left in the temporary folder: $(ls -A tmp)"
((failed)) && { echo "(scratch folder kept: $scratch)" >&2; exit 1; }
cd / && rm -rf "$scratch"
exit 0
