#!/usr/bin/env bash
# combos.sh SWEEP SCRATCH [matrix]: the sweep's options together, as a new
# user tries them first, with the real driver and worker beside the sweep,
# on a small written file in SCRATCH and on one in /dev/shm: each row of
# options below, with --plot, the CSV and the JSON lines, ends with status
# 0 and draws every chart, each one's title within its image; `plot` of
# its CSV draws the same throughput and latency charts, and of its JSON
# lines the same four and the latency over time of each count (a matrix
# of several sizes its heat maps too); each
# chart draws one workload (a matrix's, one each of its sizes and mixes),
# and the rows say what was asked; the report's page, of --html and of
# `report` of each file, is valid to tidy and has a line for each run. Then the written file's CSV and JSON
# lines of each row, appended to by a sweep of other options: one table of
# the workloads of both. Then what `plot` refuses: a file that is no
# regular file, and one with a line longer than any the sweep writes.
# With `matrix`, the rows of matrices, apart so that the two halves run
# side by side.
# SVGCHARTS names the tests' svgcharts, which draws the SVG charts the
# sweep draws of its own.
set -uo pipefail
sweep=$1 scratch=$2 mode=${3:-}
: "${SVGCHARTS:?names no svgcharts}"
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$scratch"
mkdir -p "$scratch"
shm=$(mktemp -d /dev/shm/ravelor-combos.XXXXXX) || exit 1
trap 'rm -rf "$shm"' EXIT
cd "$scratch"
failed=0
fail() {
  echo "$*" >&2
  failed=1
}

# The rows: a name, then the sweep's options and the workload's iters,
# and the device's file name where it is not x.img. 70% reads, so that
# every chart has both directions to draw.
rows=(
  "short runs, less than one time slot|-c 1,2,4 -r 1|100"
  "one copy count alone|-c 2 -r 2|100"
  "--seconds|--seconds 1 -c 1,2 -r 1|200"
  "--verify|--verify -c 1,2 -r 1|500"
  "--ramp with --seconds|--ramp 1 --seconds 2 -c 1 -r 1|200"
  "--slot with --ramp and --seconds|--slot 500 --ramp 1 --seconds 2 -c 1,2 -r 1|200"
  # Names no UTF-8, and names that drive a terminal, laid out by the
  # copies: JSON every reader takes, holding the name's bytes; nothing
  # raw on the terminal.
  $'a name with the byte 0xff, --seconds|--seconds 1 -c 1,2 -r 1|200|x\xff.img'
  $'a name with escape sequences, --verify|--verify -c 1,2 -r 1|500|t\e]0;pwned\a\e[2J.img'
)
# Matrices: every cell's warm-up with --seconds, checked data written and
# read at two sizes, a matrix of one cell (its lists one size and the
# counts one count), and a name no UTF-8 at two mixes.
matrix_rows=(
  "--bs with --seconds and --ramp 0|--bs 4k,8k --seconds 1 --ramp 0 -c 1 -r 1|200"
  "--bs with --verify|--bs 4k,8k --verify -c 1 -r 1|500"
  "one size and one count|--bs 4k -c 2 -r 2|100"
  "--bs with --slot|--bs 4k,8k --slot 200 -c 1 -r 1|100"
  $'--bs and --read on a name with the byte 0xff|--bs 8k --read 0,100 -c 1 -r 1|100|x\xff.img'
)
[[ $mode == matrix ]] && rows=("${matrix_rows[@]}")
w=(70 100 4096 0 2048 7)

# check WHAT DIR PREFIX CHART...: each chart of PREFIX in DIR, a PNG whose
# title fits and a well-formed SVG.
check() {
  local what=$1 dir=$2 prefix=$3 c
  shift 3
  for c in "$@"; do
    local f=$dir/$prefix-$c
    [[ -s $f.png && -s $f.svg ]] || { fail "$what: no chart $c ($(ls "$dir" | tr '\n' ' '))"; continue; }
    xmllint --noout "$f.svg" 2>/dev/null || fail "$what: $f.svg is not well-formed"
    python3 "$here/png_edges.py" "$f.png" >&2 || fail "$what: the title of chart $c is wider than its image"
  done
}

# workloads OPTION...: how many workloads the options' lists make, the
# product of their lengths.
workloads() {
  local n=1 o
  while (($#)); do
    o=$1
    shift
    [[ $o == --bs || $o == --read || $o == --rand ]] || continue
    n=$((n * $(tr ',' '\n' <<<"$1" | wc -l)))
  done
  echo $n
}
# heatmaps OPTION...: the heat maps a matrix of several sizes draws, one
# of each measure for each read mix and random share; none otherwise.
heatmaps() {
  local reads=70 rands=100 sizes=1 r d
  while (($#)); do
    case $1 in
      --read) reads=${2//,/ } ;;
      --rand) rands=${2//,/ } ;;
      --bs) sizes=$(tr ',' '\n' <<<"$2" | wc -l) ;;
    esac
    shift
  done
  ((sizes > 1)) || return 0
  for r in $reads; do
    for d in $rands; do echo "heatmap-${r}read-${d}rand-"{ops,mibs,p99}; done
  done
}
# latcharts OPTION...: the latency over time charts, two for each count
# of each workload (numbered where there are several).
latcharts() {
  local counts=1 k c w
  k=$(workloads "$@")
  while (($#)); do
    [[ $1 == -c ]] && counts=${2//,/ }
    shift
  done
  for c in $counts; do
    if ((k == 1)); then
      echo "lattime-$c latheat-$c"
    else
      for ((w = 1; w <= k; w++)); do echo "lattime-$w-$c latheat-$w-$c"; done
    fi
  done
}
# of WHAT SVG N: the chart's title says it draws N workloads.
of() {
  local t
  t=$(python3 "$here/svg_check.py" title "$2")
  if (($3 == 1)); then
    [[ $t == *workloads* ]] && fail "$1: it draws one workload as several: $t"
  else
    [[ $t == *": $3 workloads"* || $t == *": several workloads"* ]] || fail "$1: it draws not $3 workloads: $t"
  fi
}

n=0
for dev in disk shm; do
  [[ $dev == disk ]] && at=$scratch/disk || at=$shm
  mkdir -p "$at"
  # A file the copies write first, then read back.
  head -c 8M /dev/urandom >"$at/x.img"
  for r in "${rows[@]}"; do
    IFS='|' read -r name opts iters file <<<"$r"
    n=$((n + 1))
    d=$scratch/$n
    mkdir -p "$d/work" "$d/live" "$d/csv" "$d/json"
    img=$at/${file:-x.img}
    # Checked runs read only what they stamped: a file of their own.
    [[ $opts == *--verify* && -z $file ]] && img=$at/v$n.img
    what="$name on $dev"
    # shellcheck disable=SC2086 # the row's options, split
    (cd "$d" && "$sweep" --workdir work $opts --csv out.csv --json out.jsonl --plot live/c --html live/r.html \
      "${w[@]}" "$iters" "$img" >out.txt 2>err.txt)
    st=$?
    [[ $st == 0 ]] || fail "$what: status $st: $(tail -n 3 "$d/err.txt")"
    [[ -s $d/err.txt ]] && fail "$what: wrote on standard error: $(head -c 600 "$d/err.txt")"
    # What it shows is UTF-8 without a raw control byte, whatever the name;
    # the JSON lines are JSON to Python and to jq, the name's bytes kept.
    python3 "$here/shown.py" "$d/out.txt" || fail "$what: a name shown raw: $(head -c 600 "$d/out.txt")"
    if [[ -n $file ]]; then
      python3 -c '
import json, sys
want = sys.argv[2].encode("utf-8", "surrogateescape")
for l in open(sys.argv[1], encoding="utf-8"):
    assert json.loads(l)["args"][-1].encode("utf-8", "surrogateescape") == want
' "$d/out.jsonl" "$img" || fail "$what: the JSON lines hold not the name's bytes"
      jq -e -s 'all(.[]; .status == "ok")' "$d/out.jsonl" >/dev/null || fail "$what: jq does not read the JSON lines"
    fi
    # shellcheck disable=SC2086 # the row's options, split
    heats=($(heatmaps $opts))
    # shellcheck disable=SC2086 # the row's options, split
    lats=($(latcharts $opts))
    check "$what" "$d/live" c throughput latency time distribution "${heats[@]}" "${lats[@]}"
    for f in csv json; do
      ext=$f
      [[ $f == json ]] && ext=jsonl
      (cd "$d" && "$sweep" plot "out.$ext" --plot "$f/c" >plot-out.txt 2>plot-err.txt)
      st=$?
      [[ $st == 0 ]] || fail "$what, plot out.$ext: status $st: $(tail -n 3 "$d/plot-err.txt")"
      [[ -s $d/plot-out.txt || -s $d/plot-err.txt ]] && fail "$what, plot out.$ext wrote: $(head -c 600 "$d"/plot-*.txt)"
    done
    # The report's page, live and of each file: valid to tidy, a line for
    # each run.
    for f in csv jsonl; do
      (cd "$d" && "$sweep" report "out.$f" -o "${f/jsonl/json}/r.html" >rep-out.txt 2>rep-err.txt) ||
        fail "$what, report out.$f: $(tail -n 3 "$d/rep-err.txt")"
    done
    for p in live json csv; do
      tidy -q -e "$d/$p/r.html" >"$d/tidy.txt" 2>&1 && [[ ! -s $d/tidy.txt ]] ||
        fail "$what: tidy finds fault with the page of $p: $(head -c 600 "$d/tidy.txt")"
      [[ $(grep -c 'class="when"' "$d/$p/r.html") == $(wc -l <"$d/out.jsonl") ]] ||
        fail "$what: the page of $p has not a line for each run"
    done
    # The SVG charts the sweep draws of its own of each file (a page's):
    # one of each chart gnuplot drew of it, by the same name, well-formed.
    for f in csv json; do
      ext=$f
      [[ $f == json ]] && ext=jsonl
      mkdir -p "$d/svg-$f"
      "$SVGCHARTS" "$d/out.$ext" "$d/svg-$f" >"$d/svg-$f.txt" || fail "$what: no SVG charts of out.$ext"
      [[ $(sort "$d/svg-$f.txt") == $(cd "$d/$f" && ls c-*.svg | sed 's/^c-//; s/\.svg$//' | sort) ]] ||
        fail "$what: the SVG charts of out.$ext are $(tr '\n' ' ' <"$d/svg-$f.txt"), gnuplot's $(ls "$d/$f" | tr '\n' ' ')"
      xmllint --noout "$d/svg-$f"/*.svg || fail "$what: an SVG chart of out.$ext is not well-formed"
    done
    check "$what, plot out.csv" "$d/csv" c throughput latency "${heats[@]}"
    check "$what, plot out.jsonl" "$d/json" c throughput latency time distribution "${heats[@]}" "${lats[@]}"
    # One workload, whatever the options, or a matrix's: every chart one
    # series of each (those of the CSV and JSON lines are the same as these).
    # shellcheck disable=SC2086 # the row's options, split
    k=$(workloads $opts)
    for c in throughput latency time distribution; do
      [[ -s $d/live/c-$c.svg ]] || continue  # told above
      of "$what: the $c chart" "$d/live/c-$c.svg" "$k"
    done
    # Its rows say what was asked, in the columns of every sweep.
    # shellcheck disable=SC2086 # the row's options, split
    python3 "$here/asked.py" "$d/out.csv" "$d/out.jsonl" "$iters" $opts >&2 || fail "$what: its rows do not say what was asked"
    for c in throughput latency; do
      cmp -s "$d/live/c-$c.svg" "$d/csv/c-$c.svg" || fail "$what: the live sweep and its CSV drew different $c charts"
      cmp -s "$d/live/c-$c.svg" "$d/json/c-$c.svg" || fail "$what: the live sweep and its JSON lines drew different $c charts"
    done
    for c in time distribution "${heats[@]}" "${lats[@]}"; do
      cmp -s "$d/live/c-$c.svg" "$d/json/c-$c.svg" || fail "$what: the live sweep and its JSON lines drew different $c charts"
    done
    # The workload's reads and writes apart in its latency over time: a
    # family of lines each, and a heat map each, one over the other.
    if [[ $opts != *--read* ]]; then
      for c in "${lats[@]}"; do
        f=$d/live/c-$c.svg
        [[ -s $f ]] || continue  # told above
        case $c in
          lattime-*) grep -q '<text>write p99</text>' "$f" && grep -q '<text>read p99</text>' "$f" ||
            fail "$what: $c draws not the reads' and the writes' lines apart" ;;
          latheat-*) python3 "$here/svg_check.py" panels "$f" reads writes >&2 ||
            fail "$what: $c has not a heat map of reads and one of writes" ;;
        esac
      done
    fi
    # A CSV has no histograms: its p99 of a cell of several runs is their
    # median, not of all their operations together.
    for c in "${heats[@]}"; do
      [[ $c == *-p99 && $opts != *"-r 1"* ]] && continue
      cmp -s "$d/live/c-$c.svg" "$d/csv/c-$c.svg" || fail "$what: the live sweep and its CSV drew different $c charts"
    done
  done
done

# Each row's CSV and JSON lines of the written file, appended to by a sweep
# of other options (a checked one, or one of --seconds after a checked
# one; after a matrix, a matrix of other sizes and mix): one table, which
# plot draws as the workloads of both.
for ((k = 1; k <= ${#rows[@]}; k++)); do
  d=$scratch/$k
  IFS='|' read -r name opts iters <<<"${rows[k - 1]}"
  more=(--verify -c 1 -r 1 "${w[@]}" 500 "$scratch/disk/a$k.img")
  [[ $opts == *--verify* ]] && more=(--seconds 1 -c 1 -r 1 "${w[@]}" 200 "$scratch/disk/x.img")
  [[ $mode == matrix ]] && more=(--bs 16k,32k --read 100 -c 1 -r 1 "${w[@]}" 100 "$scratch/disk/x.img")
  # shellcheck disable=SC2086 # the row's options, split
  both=$(($(workloads $opts) + $(workloads "${more[@]}")))
  (cd "$d" && "$sweep" --workdir work --csv out.csv --json out.jsonl "${more[@]}" >more-out.txt 2>more-err.txt)
  st=$?
  [[ $st == 0 ]] || fail "${more[*]:0:2} appended to the files of $name: status $st: $(tail -n 3 "$d/more-err.txt")"
  python3 "$here/asked.py" "$d/out.csv" "$d/out.jsonl" >&2 || fail "$name, appended to: its rows are not one table"
  mkdir -p "$d/more"
  for ext in csv jsonl; do
    (cd "$d" && "$sweep" plot "out.$ext" --plot "more/$ext" >plot-out.txt 2>plot-err.txt) ||
      fail "$name, appended to: plot out.$ext: $(tail -n 3 "$d/plot-err.txt")"
  done
  for ext in csv jsonl; do
    (cd "$d" && "$sweep" report "out.$ext" -o "more/$ext.html" >rep-out.txt 2>rep-err.txt) ||
      fail "$name, appended to: report out.$ext: $(tail -n 3 "$d/rep-err.txt")"
    tidy -q -e "$d/more/$ext.html" >"$d/tidy.txt" 2>&1 && [[ ! -s $d/tidy.txt ]] ||
      fail "$name, appended to: tidy finds fault with the page of out.$ext: $(head -c 600 "$d/tidy.txt")"
  done
  for c in csv-throughput csv-latency jsonl-distribution; do
    [[ -s $d/more/$c.svg ]] || { fail "$name, appended to: no chart $c"; continue; }
    of "$name, appended to: $c" "$d/more/$c.svg" "$both"
  done
done

if [[ $mode == matrix ]]; then
  ((failed)) && { echo "(scratch folder kept: $scratch)" >&2; exit 1; }
  cd / && rm -rf "$scratch"
  exit 0
fi

# What plot refuses, in one line with status 2, drawing nothing: input that
# may never end or never come (a device, a FIFO that no one writes to, a
# folder), and a line longer than any the sweep writes.
mkfifo "$scratch/fifo"
mkdir "$scratch/folder"
# The long lines are holes, past the bound: nothing written, no memory.
printf '{"args":["' >"$shm/long.jsonl" && truncate -s 513M "$shm/long.jsonl"
head -n 1 "$scratch/1/out.csv" >"$shm/long.csv" && truncate -s +513M "$shm/long.csv"
refused=(
  "/dev/zero|/dev/zero is not a regular file (a character device): plot reads the CSV or JSON lines of a sweep"
  "$scratch/fifo|$scratch/fifo is not a regular file (a FIFO): plot reads the CSV or JSON lines of a sweep"
  "$scratch/folder|$scratch/folder is not a regular file (a folder): plot reads the CSV or JSON lines of a sweep"
  "$shm/long.jsonl|$shm/long.jsonl: line 1 is longer than 512 MiB, which no line of a sweep is"
  "$shm/long.csv|$shm/long.csv: line 2 is longer than 512 MiB, which no line of a sweep is"
  "$scratch/none.csv|cannot read $scratch/none.csv: No such file or directory"
)
mkdir "$scratch/refused"
for r in "${refused[@]}"; do
  IFS='|' read -r file said <<<"$r"
  # A plot that blocked on the FIFO would never end: bounded here, so that
  # the test says so.
  timeout 60 "$sweep" plot "$file" --plot "$scratch/refused/c" >"$scratch/ref-out.txt" 2>"$scratch/ref-err.txt"
  st=$?
  [[ $st == 2 && $(cat "$scratch/ref-err.txt") == "ravelor-sweep: $said" && ! -s $scratch/ref-out.txt ]] ||
    fail "plot $file: status $st, said: $(head -c 300 "$scratch/ref-out.txt" "$scratch/ref-err.txt")"
done
[[ -z $(ls -A "$scratch/refused") ]] || fail "plot of what it refuses drew: $(ls "$scratch/refused")"

if ((failed)); then
  echo "(scratch folder kept: $scratch)" >&2
  exit 1
fi
cd / && rm -rf "$scratch"
