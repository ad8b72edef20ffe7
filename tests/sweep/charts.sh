#!/usr/bin/env bash
# charts.sh SWEEP STANDIN SCRATCH: a sweep on the stand-in's device that
# serves 4 copies at full speed draws its charts with gnuplot; each PNG
# is 1000x600, each SVG well-formed with the series expected; the CSV it
# wrote draws the same charts; without gnuplot, --plot fails at once.
set -uo pipefail
sweep=$1 standin=$2 scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch/work" "$scratch/live" "$scratch/csv"
cd "$scratch"
truncate -s 1M scratch.img
failed=0
fail() {
  echo "$*" >&2
  failed=1
}
export STANDIN=rec,lat=1000,cap=4
w=(70 100 4096 0 25600 7 1000 scratch.img)

"$sweep" --workdir work --plomet "$standin" -c 1-8 -r 2 --csv out.csv --plot live/out "${w[@]}" \
  >out.txt 2>err.txt || fail "the sweep failed: $(cat err.txt)"
grep -q '^saturates at 4 copies: ' out.txt || fail "no saturation at 4 copies: $(cat out.txt)"
[[ -s err.txt ]] && fail "the sweep wrote on standard error: $(cat err.txt)"
"$sweep" plot out.csv --plot csv/out >plot-out.txt 2>plot-err.txt || fail "plot failed: $(cat plot-err.txt)"
[[ -s plot-out.txt || -s plot-err.txt ]] && fail "plot wrote: $(cat plot-out.txt plot-err.txt)"

# A PNG's width and height: the first fields of its IHDR chunk.
png_size() {
  local b
  b=$(od -An -tx1 -N24 "$1" | tr -d ' \n')
  [[ ${b:0:16} == 89504e470d0a1a0a && ${b:24:8} == 49484452 ]] || return 1
  echo "$((16#${b:32:8}))x$((16#${b:40:8}))"
}

for d in live csv; do
  for c in throughput latency; do
    f=$d/out-$c
    [[ $(png_size "$f.png") == 1000x600 ]] || fail "$f.png is no PNG of 1000x600: $(png_size "$f.png")"
    xmllint --noout "$f.svg" || fail "$f.svg is not well-formed"
  done
  # The series, by the names in the key, and the saturation point marked.
  for s in ops/s MiB/s "saturates at 4 copies"; do
    grep -qF "<text>$s</text>" "$d/out-throughput.svg" || fail "$d/out-throughput.svg has no series '$s'"
  done
  for s in p50 p99 p99.9 "saturates at 4 copies (p99)" 1 2 4 8; do
    grep -qF "<text>$s</text>" "$d/out-latency.svg" || fail "$d/out-latency.svg has no '$s'"
  done
  grep -qF "ravelor-sweep throughput: 70 100 4096 0 25600 7 1000 on $scratch/scratch.img" \
    "$d/out-throughput.svg" || fail "$d/out-throughput.svg has not the workload and device in its title"
done
for c in throughput.svg throughput.png latency.svg latency.png; do
  cmp -s "live/out-$c" "csv/out-$c" || fail "the live sweep and its CSV drew different out-$c"
done

# Without gnuplot on the PATH: one line, before any run.
line="ravelor-sweep: --plot draws with gnuplot, and there is none on the PATH: install it (on Debian and Ubuntu the package gnuplot-nox)"
mkdir nopath
for how in sweep plot; do
  if [[ $how == sweep ]]; then
    PATH=$scratch/nopath "$sweep" --workdir work --plomet "$standin" -c 1 -r 1 --plot none/out "${w[@]}" \
      >np-out.txt 2>np-err.txt
  else
    PATH=$scratch/nopath "$sweep" plot out.csv --plot none/out >np-out.txt 2>np-err.txt
  fi
  st=$?
  [[ $st == 2 ]] || fail "$how without gnuplot: status $st, want 2"
  [[ $(cat np-err.txt) == "$line" && $(wc -l <np-err.txt) == 1 ]] || fail "$how without gnuplot said: $(cat np-err.txt)"
  [[ -s np-out.txt ]] && fail "$how without gnuplot wrote: $(cat np-out.txt)"
done
[[ -z $(ls -A work) ]] || fail "runs were made, or left: $(ls -A work)"

if ((failed)); then
  echo "(scratch folder kept: $scratch)" >&2
  exit 1
fi
cd / && rm -rf "$scratch"
