#!/usr/bin/env bash
# stopped.sh SWEEP STANDIN SCRATCH int|term|hung: a sweep stopped while a
# run is under way still removes its folders, writes its --html page of
# the runs done, and then ends by the signal.
# int: Ctrl-C, to the whole process group (sweep, driver, copies); term:
# the sweep alone, which then stops its driver; hung: the sweep alone,
# whose driver does not end when asked (a host stuck in the kernel): the
# folders go first, while it still runs.
set -uo pipefail
sweep=$1 standin=$2 scratch=$3 how=$4
rm -rf "$scratch"
mkdir -p "$scratch/work"
cd "$scratch"
driver=()
if [[ $how == hung ]]; then
  # It says it runs, in the run's folder, and waits, deaf to SIGTERM.
  printf '#!/bin/sh\ntrap "" TERM\n: >running\nexec sleep 600\n' >hung-driver
  chmod +x hung-driver
  driver=(--ravelor hung-driver)
fi
# Job control: the sweep gets a process group of its own, as at a terminal.
set -m
STANDIN=rec,sleep=1500 "$sweep" --workdir work --plomet "$standin" "${driver[@]}" -c 2 -r 5 --html page.html \
  70 100 4096 0 25600 7 10 scratch.img >out.txt 2>err.txt &
pid=$!
trap 'kill -KILL -- -$pid 2>/dev/null' EXIT

fail() {
  echo "$*" >&2
  echo "(scratch folder kept: $scratch)" >&2
  exit 1
}

if [[ $how == hung ]]; then
  for _ in $(seq 1200); do
    compgen -G "work/*/*/running" >/dev/null && break
    sleep 0.05
  done
  compgen -G "work/*/*/running" >/dev/null || fail "the driver never ran: $(cat err.txt)"
  kill -TERM "$pid"
  for _ in $(seq 600); do
    [[ -z $(find work -mindepth 1) ]] && break
    sleep 0.05
  done
  left=$(find work -mindepth 1)
  [[ -z $left ]] || fail "left behind while the driver runs: $left"
  pgrep -g "$pid" -x sleep >/dev/null || fail "the driver ended: the folders did not go before it"
  # Its driver goes with it, however it ends.
  kill -KILL "$pid"
  wait "$pid"
  for _ in $(seq 200); do
    pgrep -g "$pid" >/dev/null || break
    sleep 0.05
  done
  left=$(pgrep -a -g "$pid")
  [[ -z $left ]] || fail "left running: $left"
  trap - EXIT
  cd / && rm -rf "$scratch"
  exit 0
fi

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
# Its --html page, of the runs it had done: none.
grep -q "0 good, 0 failed" page.html || fail "no page of the stopped sweep: $(ls)"
cd / && rm -rf "$scratch"
