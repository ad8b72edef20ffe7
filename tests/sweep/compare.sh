#!/usr/bin/env bash
# compare.sh SWEEP SHIM SCRATCH [SWEEP_MPI]: ravelor-sweep compare of real sweeps, the
# real driver and worker beside the sweep, on a file in /dev/shm of an odd
# name. A sweep whose device the shim slows (every operation waits 500 us
# first) is slower than one of the same workload beyond
# --fail-if-slower 5%: status 1, each count's row named, from the JSON
# lines, the CSV and an earlier version's of each, and by the MPI program
# alike; the charts of --plot;
# --json's lines. Two sweeps alike end with status 0, and so does one of
# a single run a side, which has no interval; one of --verify and
# --seconds pairs and is said to be measured otherwise. What it refuses, in one
# line with status 2: input that may never end or never come, a line too
# long or too deep, a line of another format or a newer version, sweeps
# of which nothing pairs, a command line it cannot read.
set -uo pipefail
sweep=$1 shim=$2 scratch=$3 mpi=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$scratch"
mkdir -p "$scratch/work"
shm=$(mktemp -d /dev/shm/ravelor-compare.XXXXXX) || exit 1
trap 'rm -rf "$shm"' EXIT
cd "$scratch"
failed=0
fail() {
  echo "$*" >&2
  failed=1
}
dev="$shm/odd 'dev' \"x\" <b>&.img"
head -c 4M /dev/urandom >"$dev"
w=(70 100 4096 0 1024 7 4000 "$dev")
# sweep NAME OPTION...: a sweep of the workload, its CSV and JSON lines
# NAME.csv and NAME.jsonl.
sweep() {
  local name=$1
  shift
  "$sweep" --workdir work "$@" --csv "$name.csv" --json "$name.jsonl" "${w[@]}" >"$name.out" 2>"$name.err" ||
    fail "the sweep $name failed: $(cat "$name.err")"
  grep -q '"status":"failed"' "$name.jsonl" && fail "the sweep $name has failed runs: $(head -c 600 "$name.err")"
}
sweep base -c 1,2 -r 3
ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" LD_PRELOAD=$shim SLOW_PATH=$(realpath "$dev") SLOW_US=100 \
  sweep slow -c 1,2 -r 3
sweep again -c 1,2 -r 3
sweep once -c 1 -r 1
# Checked runs read only what they stamped: a file of their own, which
# they lay out.
w[7]=$shm/checked.img
sweep checked -c 1 -r 2 --verify --seconds 1
w[7]=$dev
ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" LD_PRELOAD=$shim SLOW_PATH=$(realpath "$dev") SLOW_US=100 \
  sweep once_slow -c 1 -r 1
# The same as an earlier version wrote them: a CSV without the columns of
# what was asked and after, JSON lines that do not say their format.
cut -d, -f1-40 base.csv >earlier.csv
sed 's/"format":"ravelor-sweep-run","version":1,//' base.jsonl >earlier.jsonl
grep -q '"format"' earlier.jsonl && fail "earlier.jsonl still says its format"

# compare WHAT STATUS ARG...: compare ends with STATUS; its output in
# WHAT.out and WHAT.err.
compare() {
  local what=$1 want=$2
  shift 2
  timeout 60 "$sweep" compare "$@" >"$what.out" 2>"$what.err"
  local st=$?
  [[ $st == "$want" ]] || fail "compare $what: status $st, not $want: $(head -c 2000 "$what.out" "$what.err")"
}
row1="70% reads, 100% random, 4 KiB blocks, blocks 0-1023, 1 copy: ops/s "
row2="70% reads, 100% random, 4 KiB blocks, blocks 0-1023, 2 copies: ops/s "
for pair in "base.jsonl slow.jsonl" "before=base.csv after=slow.csv" "earlier.csv slow.jsonl" "earlier.jsonl slow.csv"; do
  read -r a b <<<"$pair"
  compare "slower-${a%%.*}" 1 "$a" "$b" --fail-if-slower 5%
  la=${a%%=*} lb=${b%%=*}
  for r in "$row1" "$row2"; do
    grep -qF "ravelor-sweep: slower beyond --fail-if-slower 5%: $lb against $la: $r" "slower-${a%%.*}.err" ||
      fail "compare $pair does not name the row $r: $(cat "slower-${a%%.*}.err")"
  done
  grep -qF "    ops/s  " "slower-${a%%.*}.out" || fail "compare $pair says no ratios: $(cat "slower-${a%%.*}.out")"
done
grep -qE '^    ops/s  0\.[0-9]+ \[[0-9.]+, [0-9.]+\] real: slower$' slower-base.out ||
  fail "the slowed sweep is not said to be really slower: $(cat slower-base.out)"
# The same files, the same bytes.
compare slower-again 1 base.jsonl slow.jsonl --fail-if-slower 5%
cmp -s slower-base.out slower-again.out && cmp -s slower-base.err slower-again.err ||
  fail "compare of the same files said otherwise the second time"
# The MPI program, on the lead rank alone, says the same.
# (Open MPI keeps allocations it never frees: not the program's leaks.)
if [[ -n $mpi ]]; then
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" timeout 60 "$mpi" compare base.jsonl slow.jsonl --fail-if-slower 5% >mpi.out 2>mpi.err
  st=$?
  [[ $st == 1 ]] && cmp -s slower-base.out mpi.out && diff <(sed 's/^ravelor-sweep-mpi:/ravelor-sweep:/' mpi.err) slower-base.err >/dev/null ||
    fail "ravelor-sweep-mpi compare: status $st, said otherwise: $(head -c 1000 mpi.out mpi.err)"
fi
# The slowed run's p99 is up, beyond 10%, and named so.
compare p99 1 base.jsonl slow.jsonl --fail-if-p99-up 10%
grep -qF "ravelor-sweep: p99 up beyond --fail-if-p99-up 10%: slow.jsonl against base.jsonl: 70% reads" p99.err ||
  fail "compare --fail-if-p99-up does not name the rows: $(cat p99.err)"
# The other way about it is faster: nothing fails.
compare faster 0 slow.jsonl base.jsonl --fail-if-slower 5% --fail-if-p99-up 10%

# Alike: the same workload twice. The threshold leaves room for what a
# shared machine does to two sweeps run one after the other.
compare alike 0 base.jsonl again.jsonl --fail-if-slower 50%
[[ -s alike.err ]] && fail "compare of alike sweeps said: $(cat alike.err)"
# One run a side: a ratio, and no interval, so nothing can fail.
compare once 0 once.jsonl once_slow.jsonl --fail-if-slower 5%
grep -qE '^    ops/s  0\.[0-9]+ no interval: one run$' once.out || fail "one run a side: $(cat once.out)"
# Three: each against the first, said so.
compare three 0 base.jsonl slow.jsonl again.csv
for s in slow.jsonl again.csv; do
  grep -qx "$s against base.jsonl:" three.out || fail "compare of three: no block of $s: $(cat three.out)"
done
# Rows of one side alone are listed: the one-count sweep's 2 copies.
compare alone 0 base.jsonl once.jsonl
grep -qF "  only in base.jsonl: 70% reads, 100% random, 4 KiB blocks, blocks 0-1023, 2 copies, 3 runs on $dev" \
  alone.out || fail "compare does not list the rows of one side alone: $(cat alone.out)"

# Measured otherwise: checked runs of --seconds pair with the plain runs
# of iters, and are said to be otherwise measured.
compare checked 0 base.jsonl checked.jsonl
for said in "--verify off in base.jsonl, on in checked.jsonl" "--seconds none in base.jsonl, 1 in checked.jsonl"; do
  grep -qxF "  not measured alike: $said" checked.out || fail "compare of a checked sweep does not say $said: $(cat checked.out)"
done
grep -qF "70% reads, 100% random, 4 KiB blocks, blocks 0-1023, 1 copy: 3 runs of base.jsonl, 2 runs of checked.jsonl" \
  checked.out || fail "the checked runs do not pair: $(cat checked.out)"

# --json: a line per pair, each JSON of the names documented.
compare json 1 base.jsonl slow.jsonl --json --fail-if-slower 5%
python3 - json.out <<'PY' || fail "compare --json: $(cat json.out)"
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
assert len(lines) == 2, lines
for l, copies in zip(lines, (1, 2)):
    assert l["format"] == "ravelor-sweep-compare" and l["version"] == 1, l
    assert (l["baseline"], l["side"], l["copies"]) == ("base.jsonl", "slow.jsonl", copies), l
    assert l["workload"] == {"read_pct": 70, "rand_pct": 100, "blksz": 4096, "begin_blk": 0, "end_blk": 1024}, l
    for f in ("ops_per_sec", "mib_per_sec", "p50", "p99"):
        assert set(l[f]) == {"ratio", "low", "high", "real", "runs"}, l[f]
        assert l[f]["runs"] == {"baseline": 3, "side": 3}, l[f]
    o = l["ops_per_sec"]
    assert o["low"] <= o["ratio"] <= o["high"] < 0.95 and o["real"], o
    assert l["failed"] == {"baseline": 0, "side": 0} and l["not_alike"] == [], l
PY

# --plot: each side's throughput and latency on one chart, and the ratios.
mkdir charts
compare plot 1 base.jsonl slow.jsonl --plot charts/c --fail-if-slower 5%
for c in throughput latency ratio; do
  f=charts/c-$c
  [[ $(head -c 8 "$f.png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "$f.png is no PNG"
  python3 "$here/png_edges.py" "$f.png" >&2 || fail "the title of $f.png is wider than its image"
  xmllint --noout "$f.svg" || fail "$f.svg is not well-formed"
done
# Each side's line, named by its workload, its device (shortened to fit)
# and its label.
for l in base.jsonl slow.jsonl; do
  grep -qE "<text>ops/s: 70% reads, 100% random, 4 KiB blocks, blocks 0-1023, 4000 ops per copy, on .* in $l</text>" \
    charts/c-throughput.svg || fail "charts/c-throughput.svg has no line of $l"
done
for s in "ops/s: slow.jsonl, 70% reads, 100% random, 4 KiB blocks, blocks 0-1023" \
  "p99: slow.jsonl, 70% reads, 100% random, 4 KiB blocks, blocks 0-1023"; do
  grep -qF "<text>$s</text>" charts/c-ratio.svg || fail "charts/c-ratio.svg has no line '$s'"
done

# What compare refuses, in one line with status 2, drawing nothing.
mkfifo fifo
mkdir folder
# A hole past the bound: nothing written, no memory.
printf '{"args":["' >"$shm/long.jsonl" && truncate -s 513M "$shm/long.jsonl"
python3 -c 'print("{\"args\":" + "[" * 100000 + "]" * 100000 + "}")' >deep.jsonl
sed 's/"version":1,/"version":2,/' base.jsonl >newer.jsonl
sed '2s/"format":"ravelor-sweep-run"/"format":"ravelor-run"/' base.jsonl >other.jsonl
refused=(
  "/dev/zero|/dev/zero is not a regular file (a character device): compare reads the CSV or JSON lines of a sweep"
  "$scratch/fifo|$scratch/fifo is not a regular file (a FIFO): compare reads the CSV or JSON lines of a sweep"
  "x=$scratch/folder|$scratch/folder is not a regular file (a folder): compare reads the CSV or JSON lines of a sweep"
  "$shm/long.jsonl|$shm/long.jsonl: line 1 is longer than 512 MiB, which no line of a sweep is"
  "deep.jsonl|deep.jsonl: line 1 is not JSON: at byte 72: nested too deep"
  "newer.jsonl|newer.jsonl: line 1 is of version 2 of the sweep's JSON lines, newer than this program reads (1): read it with a newer ravelor-sweep"
  "other.jsonl|other.jsonl: line 2 is not a run of the sweep: its format is \"ravelor-run\", not \"ravelor-sweep-run\""
  "none.csv|cannot read none.csv: No such file or directory"
)
mkdir refused
for r in "${refused[@]}"; do
  IFS='|' read -r file said <<<"$r"
  timeout 60 "$sweep" compare base.jsonl "$file" --plot refused/c >ref.out 2>ref.err
  st=$?
  [[ $st == 2 && $(cat ref.err) == "ravelor-sweep: $said" && ! -s ref.out ]] ||
    fail "compare $file: status $st, said: $(head -c 300 ref.out ref.err)"
done
[[ -z $(ls -A refused) ]] || fail "compare of what it refuses drew: $(ls refused)"
# Nothing pairs: a matrix of other regions. Its rows are listed, then why.
compare unpaired 2 base.jsonl "$here/matrix-sweeps.jsonl"
[[ $(tail -n 1 unpaired.err) == "ravelor-sweep: no row of $here/matrix-sweeps.jsonl pairs with one of base.jsonl: rows pair by read and random percentage, block size, region and copies" ]] ||
  fail "compare of what does not pair: $(cat unpaired.err)"
grep -qF "  only in base.jsonl: " unpaired.out || fail "compare of what does not pair lists nothing: $(cat unpaired.out)"
# The command line.
compare one_file 2 base.jsonl
compare bad_pct 2 base.jsonl slow.jsonl --fail-if-slower 100%
compare bad_pct2 2 base.jsonl slow.jsonl --fail-if-p99-up five
compare bad_option 2 base.jsonl slow.jsonl --fast
[[ $(head -n 1 bad_pct.err) == "ravelor-sweep: --fail-if-slower takes a percentage below 100, as 5%, not 100%" ]] ||
  fail "compare --fail-if-slower 100%: $(cat bad_pct.err)"
# A matrix's CSV and JSON lines, checked in from an earlier sweep, pair
# cell by cell.
compare matrix 0 "$here/matrix-sweeps.jsonl" "$here/matrix-sweeps.csv"
grep -q 'only in' matrix.out && fail "a matrix's files do not pair cell by cell: $(cat matrix.out)"

if ((failed)); then
  echo "(scratch folder kept: $scratch)" >&2
  exit 1
fi
cd / && rm -rf "$scratch"
