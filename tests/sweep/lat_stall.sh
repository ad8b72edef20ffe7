#!/usr/bin/env bash
# lat_stall.sh SWEEP SCRATCH: the real worker's copy, held with SIGSTOP for
# a second while it reads a file in /dev/shm, shows in its run's latency
# over time, drawn live and by plot of the JSON lines alike: a second or
# more with no point, and the max line's highest point the run's largest
# latency; both charts' PNGs decode and their SVGs are well-formed.
set -uo pipefail
sweep=$1 scratch=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$scratch"
mkdir -p "$scratch/work" "$scratch/live" "$scratch/json"
shm=$(mktemp -d /dev/shm/ravelor-stall.XXXXXX) || exit 1
copy=
cleanup() {
  [[ -n $copy ]] && kill -CONT "$copy" 2>/dev/null
  rm -rf "$shm"
}
trap cleanup EXIT
cd "$scratch"
failed=0
fail() {
  echo "$*" >&2
  failed=1
}
head -c 8M /dev/urandom >"$shm/x.img"
# Reads enough to take some seconds however fast the machine.
"$sweep" --workdir work -c 1 -r 1 --json out.jsonl --plot live/s 100 100 4096 0 2048 7 8000000 "$shm/x.img" \
  >out.txt 2>err.txt &
pid=$!
# The copy that has the file open, once it has read 40 MB of it (so its
# operations have begun, past its start moment): held a second, then let go.
while [[ -z $copy ]] && kill -0 "$pid" 2>/dev/null; do
  for p in $(pgrep -x plomet.exe); do
    ls -l "/proc/$p/fd" 2>/dev/null | grep -qF "$shm/x.img" || continue
    read -r _ got < <(grep '^rchar:' "/proc/$p/io" 2>/dev/null)
    ((${got:-0} > 40000000)) && copy=$p
  done
  [[ -z $copy ]] && sleep 0.01
done
[[ -n $copy ]] || fail "no copy seen with the file open"
kill -STOP "$copy"
sleep 1
kill -CONT "$copy"
copy=
wait "$pid" || fail "the sweep failed: $(cat err.txt)"
"$sweep" plot out.jsonl --plot json/s >plot-out.txt 2>plot-err.txt || fail "plot failed: $(cat plot-err.txt)"
for d in live json; do
  for c in lattime latheat; do
    python3 "$here/png_edges.py" "$d/s-$c-1.png" >&2 || fail "$d/s-$c-1.png does not decode, or its title is wider than it"
    xmllint --noout "$d/s-$c-1.svg" || fail "$d/s-$c-1.svg is not well-formed"
  done
  read -r at ms gap < <(python3 "$here/svg_check.py" peak "$d/s-lattime-1.svg") || fail "$d: no max line"
  # No operation completed while the copy was held; the highest point of
  # the max line is the run's largest latency (read on a log axis: within
  # 5%), which is the held operation's where one was under way.
  python3 -c '
import json, sys
mx = json.loads(open("out.jsonl").readline())["latency_ms"]["max"]
ms, gap = float(sys.argv[1]), float(sys.argv[2])
sys.exit(0 if gap >= 0.9 and abs(ms / mx - 1) < 0.05 else 1)' "${ms:-0}" "${gap:-0}" ||
    fail "$d/s-lattime-1.svg shows no stall: its highest max $ms ms at $at s, its longest gap $gap s"
done
for c in lattime latheat; do
  cmp -s "live/s-$c-1.svg" "json/s-$c-1.svg" || fail "the live sweep and its JSON lines drew different $c charts"
done
((failed)) && { echo "(scratch folder kept: $scratch)" >&2; exit 1; }
cd / && rm -rf "$scratch"
