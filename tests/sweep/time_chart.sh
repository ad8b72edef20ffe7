#!/usr/bin/env bash
# time_chart.sh SWEEP STANDIN SCRATCH: a sweep whose copies keep slots
# draws PREFIX-time with --plot, a line per count; its JSON lines draw the
# same chart again with `ravelor-sweep plot`.
set -uo pipefail
sweep=$1 standin=$2 scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch/work" "$scratch/live" "$scratch/json" "$scratch/tmp"
cd "$scratch"
export TMPDIR=$scratch/tmp
truncate -s 1M scratch.img
failed=0
fail() {
  echo "$*" >&2
  failed=1
}
# Two copies, the first twice as slow: 300 ops/s for half a second, then
# 100; timed as the driver sees them (cap), for its own charts.
export STANDIN=rec,slots=100,lat=5000,slow=2,cap=4
"$sweep" --workdir work --plomet "$standin" -c 1,2 -r 1 --json out.json --plot live/out \
  70 100 4096 0 25600 7 100 scratch.img >out.txt 2>err.txt || fail "the sweep failed: $(cat err.txt)"
"$sweep" plot out.json --plot json/out >plot-out.txt 2>plot-err.txt || fail "plot failed: $(cat plot-err.txt)"
[[ -s plot-out.txt || -s plot-err.txt ]] && fail "plot wrote: $(cat plot-out.txt plot-err.txt)"
for d in live json; do
  b=$(od -An -tx1 -N24 "$d/out-time.png" | tr -d ' \n')
  [[ ${b:0:16} == 89504e470d0a1a0a && $((16#${b:32:8}))x$((16#${b:40:8})) == 1000x600 ]] ||
    fail "$d/out-time.png is no PNG of 1000x600"
  xmllint --noout "$d/out-time.svg" || fail "$d/out-time.svg is not well-formed"
  for s in "1 copy" "2 copies"; do
    grep -qF "<text>$s</text>" "$d/out-time.svg" || fail "$d/out-time.svg has no line '$s'"
  done
done
for c in png svg; do
  cmp -s "live/out-time.$c" "json/out-time.$c" || fail "the live sweep and its JSON drew different out-time.$c"
done
# Nothing of gnuplot's runs left behind.
[[ -z $(ls -A tmp) ]] || fail "left in TMPDIR: $(ls -A tmp)"
((failed)) && { echo "(scratch folder kept: $scratch)" >&2; exit 1; }
rm -rf "$scratch"
