#!/usr/bin/env bash
# shared.sh SWEEP STANDIN SCRATCH fifo|gone|race: the files rows go to, as
# others share them.
#
# fifo: --csv and --json name FIFOs, each with a reader: the sweep opens
# each once, so its reader gets the header and every row, and the sweep
# ends with status 0.
# gone: the CSV's reader goes after the header: the sweep says it cannot
# write there and ends with status 1, its folders removed.
# race: four sweeps on one new CSV, held at its lock (which the test takes
# first) until all four wait there, then let go together: one header, and
# every row whole.
set -uo pipefail
sweep=$1 standin=$2 scratch=$3 how=$4
rm -rf "$scratch"
mkdir -p "$scratch/work"
cd "$scratch"
export STANDIN=rec
run=(--workdir work --plomet "$standin" -c 1,2 -r 2 70 100 4096 0 25600 7 10 scratch.img)
head=time,host,version,read_pct,rand_pct,blksz,begin_blk,end_blk,seed,iters,devices,copies,repeat,ms_per_op,ops_per_sec,kib_per_sec,lat_mean_ms,lat_p50_ms,lat_p90_ms,lat_p99_ms,lat_p999_ms,lat_p9999_ms,lat_max_ms,begin_spread_ms,slowest_ops_per_sec,fastest_ops_per_sec,status,error,steady,cpu_us_per_op,read_lat_p50_ms,read_lat_p90_ms,read_lat_p99_ms,read_lat_p999_ms,read_lat_p9999_ms,write_lat_p50_ms,write_lat_p90_ms,write_lat_p99_ms,write_lat_p999_ms,write_lat_p9999_ms,verify_checked,verify_unstamped,verify_corrupt,verify_misplaced,verify_stale,verify_untracked,given_iters,given_seconds,given_ramp,cpu_user_pct,cpu_sys_pct,cpu_copy_max_pct,cpu_voluntary_per_op,cpu_involuntary_per_op,host_busy_pct,host_busy_beyond_copies_pct,slot_ops_min,slot_ops_max,slot_ops_mean,slot_ops_sd,slot_mib_min,slot_mib_max,slot_mib_mean,slot_mib_sd,longest_gap_ms,dev_ops_per_sec,dev_util_pct,dev_queue,dev_read_ms_per_op,dev_write_ms_per_op,dev_read_merges,dev_write_merges,dev_issued_per_done,dev_from_cache
pids=()
trap 'for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done' EXIT

fail() {
  echo "$*" >&2
  echo "(scratch folder kept: $scratch)" >&2
  exit 1
}

# The rows of `file` that are whole: a good run's 58 fields, of this
# workload (the device's view of the build's disk, whatever it is), or
# the header.
check_rows() {
  local file=$1 want=$2 line n=0
  [[ $(head -n 1 "$file") == "$head" ]] || fail "$file does not begin with the header: $(head -c 200 "$file")"
  (($(grep -cxF "$head" "$file") == 1)) || fail "$file has $(grep -cxF "$head" "$file") headers"
  while IFS= read -r line; do
    [[ $line == "$head" ]] && continue
    [[ $line =~ ^[0-9T:Z-]+,[^,]+,[0-9.]+,70,100,4096,0,25600,7,10,$scratch/scratch.img,[12],[12],([^,]+,){13}ok,,[^,]*,[^,]*(,[^,]*){10},,,,,,,10,,(,[^,]*)*$ ]] ||
      fail "a row of $file is not whole: $line"
    ((++n))
  done <"$file"
  ((n == want)) || fail "$file: $n rows, want $want"
}

case $how in
  fifo)
    mkfifo out.csv out.json
    cat out.csv >got.csv &
    pids+=($!)
    cat out.json >got.json &
    pids+=($!)
    # Long before this the sweep has ended, or hangs in a second open.
    timeout -k 5 60 "$sweep" --csv out.csv --json out.json "${run[@]}" >out.txt 2>err.txt
    status=$?
    ((status == 0)) || fail "status $status, want 0: $(cat err.txt)"
    wait "${pids[@]}"
    pids=()
    check_rows got.csv 4
    (($(wc -l <got.json) == 4)) || fail "got.json: $(wc -l <got.json) lines, want 4"
    jq -e . got.json >/dev/null || fail "got.json is not JSON lines"
    [[ -p out.csv && -p out.json ]] || fail "the FIFOs were replaced"
    ;;
  gone)
    mkfifo out.csv
    head -n 1 out.csv >got.csv &
    reader=$!
    pids+=($reader)
    # The first run's copy waits until the reader has gone.
    STANDIN=rec,await=$scratch/go timeout -k 5 60 "$sweep" --csv out.csv "${run[@]}" >out.txt 2>err.txt &
    pids+=($!)
    wait "$reader"
    touch go
    wait "${pids[1]}"
    status=$?
    pids=()
    ((status == 1)) || fail "status $status, want 1: $(cat err.txt)"
    [[ $(cat err.txt) == "ravelor-sweep: cannot write to out.csv: Broken pipe" ]] ||
      fail "stderr: $(cat err.txt)"
    [[ $(cat got.csv) == "$head" ]] || fail "the reader got: $(cat got.csv)"
    grep -q "^     2   2/2 " out.txt || fail "not every run made: $(cat out.txt)"
    ;;
  race)
    # The test holds the lock the sweeps take on the file.
    : >out.csv
    exec 9<out.csv
    flock 9
    ino=$(stat -c %i out.csv)
    for _ in 1 2 3 4; do
      # Not holding the test's lock themselves.
      "$sweep" --csv out.csv "${run[@]}" >/dev/null 2>>err.txt 9<&- &
      pids+=($!)
    done
    # Until all four wait for it: their requests wait behind the test's in
    # /proc/locks, each under the sweep's own process id and on this file
    # (not on another test's of the same inode number elsewhere).
    waiting() {
      local p k=0
      for p in "${pids[@]}"; do
        grep -q "^[0-9]*: *-> FLOCK .* $p [0-9a-f]*:[0-9a-f]*:$ino " /proc/locks && k=$((k + 1))
      done
      echo "$k"
    }
    n=0
    for _ in $(seq 1200); do
      n=$(waiting)
      ((n == 4)) && break
      sleep 0.05
    done
    ((n == 4)) || fail "the sweeps did not all wait for the file's lock: $n of 4 did"
    exec 9<&-
    for p in "${pids[@]}"; do
      wait "$p" || fail "a sweep failed: $(cat err.txt)"
    done
    pids=()
    [[ ! -s err.txt ]] && check_rows out.csv 16 || fail "the sweeps said: $(cat err.txt)"
    ;;
esac
left=$(find work -mindepth 1)
[[ -z $left ]] || fail "left behind: $left"
trap - EXIT
cd / && rm -rf "$scratch"
