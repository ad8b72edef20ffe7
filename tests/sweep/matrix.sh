#!/usr/bin/env bash
# matrix.sh SWEEP STANDIN SCRATCH disk|shm: a matrix of 2 block sizes x 2
# read mixes x 2 copy counts with the real driver and worker, on a written
# file in SCRATCH (disk) or in /dev/shm (shm), with --csv, --json and
# --plot: status 0; a row per run in the CSV and the JSON lines, each of
# its cell's real blksz, begin_blk and end_blk over the same bytes, each
# cell run once a repeat round, the rounds in an order shuffled from the
# seed the heading says; the same order with the stand-in worker for the
# same seed, another for another seed. Every chart drawn, a heat map of
# each measure for each mix among them, its PNG decoding and its SVG
# well-formed, each heat map's cells the table's; and `plot` of the CSV
# and of the JSON lines draws the same.
set -uo pipefail
sweep=$1 standin=$2 scratch=$3 on=$4
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$scratch"
mkdir -p "$scratch"
at=$scratch/dev
[[ $on == shm ]] && { at=$(mktemp -d /dev/shm/ravelor-matrix.XXXXXX) || exit 1; }
mkdir -p "$at"
failed=0
cleanup() {
  [[ $on == shm ]] && rm -rf "$at"
  cd /
  if ((failed)); then echo "(scratch folder kept: $scratch)" >&2; else rm -rf "$scratch"; fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM
fail() {
  echo "FAIL: $*" >&2
  failed=1
}
cd "$scratch"

# Written, not sparse: the worker reads only what holds data. The region
# is 1 MiB, blocks 0 to 256 of the positional 4k as typed: blocks 0 to 64
# of 16k. Two rounds on the disk, one on /dev/shm: the suite's time.
head -c 2M /dev/urandom >"$at/x.img"
repeats=2
[[ $on == shm ]] && repeats=1
lists=(--bs 4k,16k --read 0,100 -c 1,2 -r "$repeats")
w=(70 100 4k 0 256)
iters=50
mkdir -p work live csv json
"$sweep" --workdir work "${lists[@]}" --csv out.csv --json out.jsonl --plot live/m "${w[@]}" 7 $iters "$at/x.img" \
  >out.txt 2>err.txt
st=$?
[[ $st == 0 ]] || fail "status $st: $(tail -n 5 err.txt)"
[[ -s err.txt ]] && fail "wrote on standard error: $(head -c 600 err.txt)"
grep -q "^a matrix of 2 read mixes x 1 random share x 2 block sizes x 2 counts: 8 cells .*seed 7\$" out.txt ||
  fail "the heading does not say the matrix and its order's seed: $(head -n 3 out.txt)"

# rows NAME CSV JSONL: the rows' order, into NAME, if they are the matrix's.
rows() {
  python3 "$here/matrix_rows.py" "$2" "$3" 0,100 100 4096,16384 1,2 "$repeats" 4096 0 256 $iters >"$1" ||
    fail "$2 and $3 are not the matrix's runs"
}
rows order.txt out.csv out.jsonl

# The order is the seed's, whatever the worker and the device: the stand-in
# (told by STANDIN, the seed passed on as it is) runs the same cells in the
# same order for seed 7, another for seed 8.
for seed in 7 8; do
  mkdir -p "stand-in-$seed"
  (cd "stand-in-$seed" && STANDIN=rec "$sweep" --workdir ../work --plomet "$standin" "${lists[@]}" \
    --csv out.csv --json out.jsonl "${w[@]}" $seed $iters "$at/x.img" >out.txt 2>err.txt) ||
    fail "with the stand-in, seed $seed: $(tail -n 3 "stand-in-$seed/err.txt")"
  grep -q "seed $seed\$" "stand-in-$seed/out.txt" || fail "seed $seed: the heading says $(sed -n 2p "stand-in-$seed/out.txt")"
  rows "order-$seed.txt" "stand-in-$seed/out.csv" "stand-in-$seed/out.jsonl"
done
cmp -s order.txt order-7.txt || fail "seed 7 ran in another order with the stand-in: $(diff order.txt order-7.txt)"
cmp -s order.txt order-8.txt && fail "seeds 7 and 8 ran in the same order: $(cat order.txt)"

# check WHAT PREFIX CHART...: each chart of PREFIX a PNG that decodes, its
# title within it, and a well-formed SVG.
check() {
  local what=$1 prefix=$2 c
  shift 2
  for c in "$@"; do
    local f=$prefix-$c
    [[ -s $f.png && -s $f.svg ]] || { fail "$what: no chart $c ($(ls "$(dirname "$f")" | tr '\n' ' '))"; continue; }
    xmllint --noout "$f.svg" 2>/dev/null || fail "$what: $f.svg is not well-formed"
    python3 "$here/png_edges.py" "$f.png" >&2 || fail "$what: $f.png does not decode, or its title is wider than it"
  done
}
heats=()
for r in 0 100; do heats+=("heatmap-${r}read-100rand-"{ops,mibs,p99}); done
check "the live sweep" live/m throughput latency time distribution "${heats[@]}"
# Each heat map's cells what the table says of them, one value a cell.
for h in "${heats[@]}"; do
  [[ $h =~ ^heatmap-([0-9]+)read-([0-9]+)rand-(.*)$ ]]
  [[ -s live/m-$h.svg ]] && { python3 "$here/heat_svg.py" "live/m-$h.svg" "${BASH_REMATCH[3]}" out.txt \
    "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" >&2 || fail "$h: its cells are not the table's"; }
done
for f in csv json; do
  ext=$f
  [[ $f == json ]] && ext=jsonl
  "$sweep" plot "out.$ext" --plot "$f/m" >plot-out.txt 2>plot-err.txt
  st=$?
  [[ $st == 0 && ! -s plot-out.txt && ! -s plot-err.txt ]] ||
    fail "plot out.$ext: status $st: $(head -c 600 plot-out.txt plot-err.txt)"
done
# The same set from the files: the CSV's of copy counts alone, the JSON
# lines' all of them; each chart what the live sweep drew.
live=$(cd live && ls)
from_json=$(cd json && ls)
from_csv=$(cd csv && ls)
[[ $from_json == "$live" ]] || fail "plot out.jsonl drew $from_json, the live sweep $live"
[[ $from_csv == "$(grep -v -e -time -e -distribution -e -lattime- -e -latheat- <<<"$live")" ]] || fail "plot out.csv drew $from_csv, the live sweep $live"
# A heat map's p99 is of all its cell's operations together, as the table
# has it, where the rows have histograms; a CSV has each run's alone, so
# of cells of several runs it draws their median.
for f in $live; do
  [[ $f == *.svg ]] || continue
  cmp -s "live/$f" "json/$f" || fail "the live sweep and its JSON lines drew different $f"
  [[ $f == *-heatmap-*-p99.svg && $repeats -gt 1 ]] && continue
  [[ ! -e csv/$f ]] || cmp -s "live/$f" "csv/$f" || fail "the live sweep and its CSV drew different $f"
done
exit $failed
