#!/usr/bin/env bash
# stopped.sh SWEEP STANDIN SCRATCH int|term: a sweep stopped while a run is
# under way still removes its folders, and then ends by the signal. int:
# Ctrl-C, to the whole process group (sweep, driver, copies); term: the
# sweep alone, which then stops its driver.
set -uo pipefail
sweep=$1 standin=$2 scratch=$3 how=$4
rm -rf "$scratch"
mkdir -p "$scratch/work"
cd "$scratch"
# Job control: the sweep gets a process group of its own, as at a terminal.
set -m
STANDIN=rec,sleep=1500 "$sweep" --workdir work --plomet "$standin" -c 2 -r 5 70 100 4096 0 25600 7 10 scratch.img \
  >out.txt 2>err.txt &
pid=$!
trap 'kill -KILL -- -$pid 2>/dev/null' EXIT

fail() {
  echo "$*" >&2
  echo "(scratch folder kept: $scratch)" >&2
  exit 1
}

# Stopped once the copies of the first run are under way.
for _ in $(seq 1200); do
  compgen -G "work/*/*/call-001" >/dev/null && break
  sleep 0.05
done
compgen -G "work/*/*/call-001" >/dev/null || fail "the first run's copies never started"
case $how in
  int) kill -INT -- -"$pid"; want=$((128 + 2)) ;;
  term) kill -TERM "$pid"; want=$((128 + 15)) ;;
esac
wait "$pid"
status=$?
trap - EXIT
# The stand-in's copies outlive a driver that was stopped; they end by
# themselves.
for _ in $(seq 100); do
  pgrep -g "$pid" >/dev/null || break
  sleep 0.05
done

((status == want)) || fail "status: got $status, want $want; stderr: $(cat err.txt)"
left=$(find work -mindepth 1)
[[ -z $left ]] || fail "left behind: $left"
[[ ! -s err.txt ]] || fail "stderr: $(cat err.txt)"
cd / && rm -rf "$scratch"
