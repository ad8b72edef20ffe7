#!/usr/bin/env bash
# stall.sh SWEEP SCRATCH: the real sweep and worker on a file of /dev/shm,
# its one copy held with SIGSTOP for 1 s once its operations are under
# way. The line under the table gives the copy's longest wait of 1 s or
# more, the JSON line's stall the same, and its latency over time ten
# slots of 100 ms, nine at least whole, in which nothing was done.
set -uo pipefail
sweep=$1 scratch=$2
[[ -n ${KEEP:-} ]] || rm -rf "$scratch"
mkdir -p "$scratch/work" "$scratch/tmp"
shm=$(mktemp -d /dev/shm/ravelor-stall.XXXXXX) || exit 1
img=$shm/stall.img
cd "$scratch"
export TMPDIR=$scratch/tmp
failed=0
fail() {
  echo "$*" >&2
  failed=1
}
held=
cleanup() {
  [[ -n $held ]] && kill -CONT "$held" 2>/dev/null
  rm -rf "$shm"
}
trap cleanup EXIT
# The worker lays the file out itself, before its operations.
# Enough operations to last a few seconds on a fast machine, far longer
# than it takes to catch the copy.
"$sweep" --workdir work -c 1 -r 1 --json out.jsonl 70 100 4096 0 16384 7 3000000 "$img" \
  >out.txt 2>err.txt &
sweep_pid=$!

# The copy: the plomet.exe whose arguments name this test's file, once it
# has made a thousand calls to read or write (its setup makes a few).
copy=
while kill -0 "$sweep_pid" 2>/dev/null; do
  for p in $(pgrep -x plomet.exe); do
    tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null | grep -qF " $img" || continue
    calls=$(awk '/^sysc[rw]:/ { n += $2 } END { print n + 0 }' "/proc/$p/io" 2>/dev/null)
    ((${calls:-0} > 1000)) && copy=$p
  done
  [[ -n $copy ]] && break
  sleep 0.01
done
if [[ -z $copy ]]; then
  fail "no copy caught under way: $(cat out.txt err.txt)"
else
  kill -STOP "$copy" && held=$copy
  sleep 1  # the stall made
  kill -CONT "$copy"
  held=
fi
wait "$sweep_pid" || fail "the sweep failed: $(cat err.txt)"

gap=$(sed -n 's/^longest a copy went without completing an operation: \([0-9.]*\) ms (a run of 1 copy); worst 100 ms: p99 .*/\1/p' out.txt)
[[ -n $gap ]] || fail "no stall line under the table: $(cat out.txt)"
awk -v g="${gap:-0}" 'BEGIN { exit !(g >= 1000 && g < 60000) }' || fail "the stall line's gap is $gap ms, not the 1 s held"
python3 - out.jsonl "${gap:-0}" <<'PY' || fail "the JSON line shows not the stall"
import json, sys
run = json.loads(open(sys.argv[1]).readline())
st = run["stall"]
assert abs(st["longest_gap_ms"] - float(sys.argv[2])) < 0.001, st
assert st["worst_slot"]["p99"] > 0 and st["worst_slot"]["of_run_p99"] >= 1, st
lot = run["latency_over_time"]
assert lot["slot_ms"] == 100, lot["slot_ms"]
quiet = most = 0
for s in lot["slots"]:
    quiet = quiet + 1 if s["ops"] == 0 else 0
    most = max(most, quiet)
assert most >= 9, "the longest run of quiet slots is %d" % most
# Every slot's histogram holds its operations; the slots hold the run's.
assert all(sum(c for _, c in s["buckets"]) == s["ops"] for s in lot["slots"])
assert sum(s["ops"] for s in lot["slots"]) == run["read"]["ops"] + run["write"]["ops"]
PY
((failed)) && { echo "(scratch folder kept: $scratch)" >&2; exit 1; }
[[ -n ${KEEP:-} ]] || rm -rf "$scratch"
