#!/usr/bin/env bash
# cpu.sh SWEEP SCRATCH: what the copies' processors did, in a real sweep
# on a file in /dev/shm (no device to wait for: the copies are bound by
# their processors): every good run's JSON line and CSV row tell their
# user and system time, the busiest copy's share and their context
# switches counted, and the host's
# processors' busy share, the host's own beside it. Then a CPU hog of the test's own on every
# processor beside a run: its line and row show the host busy beyond the
# copies, and the line under the table says something else ran.
#
# Linux: needs /dev/shm; the hogs go on every way out.
set -uo pipefail
sweep=$1 scratch=$2
# shellcheck source=SCRIPTDIR/../support/skip.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/skip.sh"

shm="" passed=0 hogs=()
cleanup() {
  cd /
  for p in "${hogs[@]}"; do kill -KILL "$p" 2>/dev/null; done
  for p in "${hogs[@]}"; do wait "$p" 2>/dev/null; done
  [[ -n $shm ]] && rm -rf "$shm"
  if ((passed)); then rm -rf "$scratch"; else echo "(scratch folder kept: $scratch)" >&2; fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

[[ -d /dev/shm && -w /dev/shm ]] || skip "no /dev/shm"
rm -rf "$scratch"
mkdir -p "$scratch/work" || fail "cannot make $scratch"
cd "$scratch" || fail "cannot enter $scratch"
shm=$(mktemp -d /dev/shm/ravelor-cpu.XXXXXX) || fail "cannot make a folder in /dev/shm"

# check FILE.json FILE.csv PYTHON-CONDITION: every line a good run, each
# CSV row's CPU figures its JSON line's, and the condition true of each
# line's "cpu" (c) and copies.
check() {
  python3 - "$@" <<'PY' || fail "$1: the CPU figures are not as they should be"
import csv, json, sys
jfile, cfile, cond = sys.argv[1], sys.argv[2], sys.argv[3]
lines = [json.loads(l) for l in open(jfile)]
rows = list(csv.DictReader(open(cfile, newline='')))
ok = len(lines) == len(rows) > 0
for j, r in zip(lines, rows):
    c = j['cpu']
    if j['status'] != 'ok' or c is None:
        print('not a good run with its CPU figures:', j['status'], j['error']); ok = False; continue
    pairs = [('cpu_user_pct', 'user_pct', 100), ('cpu_sys_pct', 'sys_pct', 100),
             ('cpu_copy_max_pct', 'copy_max_pct', 100), ('cpu_voluntary_per_op', 'voluntary_switches_per_op', 1),
             ('cpu_involuntary_per_op', 'involuntary_switches_per_op', 1), ('host_busy_pct', 'host_busy_pct', 100),
             ('host_busy_beyond_copies_pct', 'host_busy_beyond_copies_pct', 100)]
    for col, key, _ in pairs:
        got = None if r[col] == '' else float(r[col])
        if got != c[key]:
            print(f'{col} {r[col]!r} in the CSV, {key} {c[key]!r} in the JSON'); ok = False
    # One host: its own figures are the row's.
    own = [{'host': j['host'], 'busy_pct': c['host_busy_pct'], 'beyond_copies_pct': c['host_busy_beyond_copies_pct']}]
    if c['hosts'] != own:
        print(f'the host\'s own figures {c["hosts"]}, not {own}'); ok = False
    if not eval(cond, {'c': c, 'copies': j['copies']}):
        print(f'not {cond}: {c}'); ok = False
sys.exit(0 if ok else 1)
PY
}

# The copies' own: user and system time, the busiest copy's share, the
# switches counted, the host's share told.
"$sweep" --workdir work -c 1,2 -r 1 --csv out.csv --json out.json 70 100 4096 0 2560 7 20000 "$shm/x.img" \
  >out.txt 2>err.txt || fail "the sweep failed: $(cat err.txt)"
check out.json out.csv "c['user_pct'] + c['sys_pct'] > 0 and 0 < c['copy_max_pct'] <= 100.5 and \
c['voluntary_switches_per_op'] is not None and c['involuntary_switches_per_op'] is not None and \
c['host_busy_pct'] is not None and abs(c['copy_user_pct'] * copies - c['user_pct']) < 0.02 * copies"

# A hog on every processor, at the lowest priority so the copies still
# run: each has run before the sweep begins.
n=$(getconf _NPROCESSORS_ONLN)
for ((i = 0; i < n; i++)); do
  nice -n 19 bash -c 'while :; do :; done' &
  hogs+=($!)
done
for p in "${hogs[@]}"; do
  until read -r -a st <"/proc/$p/stat" && ((st[13] > 0)); do :; done
done
"$sweep" --workdir work -c 1 -r 1 --csv hog.csv --json hog.json 70 100 4096 0 2560 7 20000 "$shm/x.img" \
  >hog.txt 2>err.txt || fail "the sweep beside the hogs failed: $(cat err.txt)"
check hog.json hog.csv "c['host_busy_pct'] >= 90 and c['host_busy_beyond_copies_pct'] >= 50"
grep -q "^ *the host's processors were [0-9]*% busy over a run, [0-9]*% beyond the copies' own: something else on the host ran beside them$" hog.txt ||
  fail "no line under the table of the host busy beside the run: $(cat hog.txt)"
passed=1
