# What the tests of many hosts (mpirun and Slurm) share, sourced by them:
# their three hosts, and what they check of a good run's row of all hosts.
# They set `tag` (what the hosts' names begin with), `iters` (a copy's),
# `names` (the three hosts' names) and `fail`, and have the sweep's
# out.txt, out.json and work/ (with --keep-records) in the current folder.

# The hosts made so far, for remove_hosts. ip netns add makes /run/netns a
# mount of its own the first time; if this test was that first time, the
# mount goes too once no namespace is left.
nets=()
bridge=
netns_mounted=0
mountpoint -q /run/netns 2>/dev/null && netns_mounted=1

# make_hosts NET: a bridge of the test's own and three network namespaces
# on it, ${tag}h1 to ${tag}h3, their eth0 at NET.1 to NET.3; skips where
# the machine cannot make them.
make_hosts() {
  local net=$1 i n
  bridge=${tag}br
  ip link add "$bridge" type bridge 2>/dev/null || { bridge=; skip "cannot make a bridge"; }
  ip link set "$bridge" up
  for i in 1 2 3; do
    n=${tag}h$i
    ip netns add "$n" || skip "cannot make a network namespace"
    nets+=("$n")
    ip link add "${tag}v$i" type veth peer name eth0 netns "$n"
    ip link set "${tag}v$i" master "$bridge" up
    ip -n "$n" link set lo up
    ip -n "$n" addr add "$net.$i/24" dev eth0
    ip -n "$n" link set eth0 up
  done
}

# remove_hosts: every namespace made, with what runs in it, and the bridge.
remove_hosts() {
  local n
  for n in "${nets[@]}"; do ip netns pids "$n" 2>/dev/null | xargs -r kill -KILL; ip netns del "$n"; done
  [[ -n $bridge ]] && ip link del "$bridge"
  if ((!netns_mounted)) && mountpoint -q /run/netns && [[ -z $(ls -A /run/netns) ]]; then
    umount /run/netns
  fi
}

# good_all_row C [HOSTS]: the row of all hosts of C copies a host holds
# every host's operations and every copy's latencies, as their records
# say, and the records come from HOSTS hosts (unchecked without it). The
# row's JSON line is left in `row`.
good_all_row() {
  local c=$1 hosts_wanted=${2:-}
  local want=$((iters * c * 3)) ops count recs hosts
  row=$(jq -c "select(.copies == $((c * 3)))" out.json)
  [[ -n $row ]] || fail "no row of $((c * 3)) copies"
  [[ $(jq -r .status <<<"$row") == ok ]] || fail "$c copies: $(jq -r .error <<<"$row")"
  [[ $(jq -r .host <<<"$row") == "${names[*]}" ]] || fail "hosts are $(jq -r .host <<<"$row")"
  ops=$(jq '.read.ops + .write.ops' <<<"$row")
  count=$(jq '.read.latency_ns.count + .write.latency_ns.count' <<<"$row")
  # The hosts' own records of this run, each host's in its own folder.
  recs=$(cat work/ravelor-sweep-*/"$c-copies-1"/records/*.json | jq -s 'map(.read.ops + .write.ops) | add')
  hosts=$(cat work/ravelor-sweep-*/"$c-copies-1"/records/*.json | jq -r .host | sort -u | wc -l)
  [[ $ops == "$recs" ]] || fail "$c copies: all hosts did $ops operations, their records say $recs"
  [[ $ops == "$want" && $count == "$want" ]] || fail "$c copies: $ops operations, $count latencies, not $want"
  [[ -z $hosts_wanted || $hosts == "$hosts_wanted" ]] || fail "$c copies: records of $hosts hosts"
  grep -Eq "^all +$((c * 3)) +1/1 " out.txt || fail "no row of all hosts for $((c * 3)) copies"
}

# The processes of the sweep under test, one pid a line: the ranks (whose
# command line names the scratch folder's work/) and the drivers and copies
# that run from work/; with a device DEV, only those whose command line
# names it (a host's own scratch file).
sweep_pids() {
  local dev=${1:-} p exe args
  for p in /proc/[0-9]*; do
    exe=$(readlink "$p/exe" 2>/dev/null) || continue
    args=$(tr '\0' '\n' <"$p/cmdline" 2>/dev/null) || continue
    [[ $exe == "$scratch"/work/* || $args == *"$scratch/work"* ]] || continue
    [[ -z $dev ]] || grep -qxF "$dev" <<<"$args" || continue
    echo "${p#/proc/}"
  done
  return 0
}

# How many of the drivers and copies that run from work/ are not stopped.
unstopped_runs() {
  local p n=0 exe
  for p in $(sweep_pids); do
    exe=$(readlink "/proc/$p/exe" 2>/dev/null) || continue
    [[ $exe == "$scratch"/work/* ]] || continue
    [[ $(awk '{print $3}' "/proc/$p/stat" 2>/dev/null) == [tT] ]] || ((++n))
  done
  echo "$n"
}

# third_hangs stop|kill COMMAND...: COMMAND (the launcher and the sweep,
# whose stand-in copies are held until the file go is there) runs a sweep
# of one run of one copy a host on files[i]. Once every host's copy runs,
# the third host hangs: its rank, driver and copy are stopped (SIGSTOP),
# and the others' copies let go.
#   stop: the lead rank gives up on the third host past the run's bound
#   (COMMAND gives --run-timeout): it names that host alone and ends the
#   job with status 1; the third host's rank, ended by the launcher,
#   removes its folder too: no folder is left.
#   kill: once the others' runs are over and they wait for it, the third
#   host's rank is killed outright (SIGKILL): the job ends, the lead rank
#   naming the third host, and no folder but the killed rank's is left.
# Either way no rank, driver or copy is left running.
third_hangs() {
  local how=$1 job status third rank left p f
  shift
  rm -f go
  rm -rf work/*
  "$@" >out.txt 2>err.txt &
  job=$!
  for _ in $(seq 600); do
    (($(sweep_pids "$scratch/${files[2]}" | wc -l) >= 2)) && (($(unstopped_runs) >= 6)) && break
    sleep 0.1
  done
  third=$(sweep_pids "$scratch/${files[2]}")
  (($(wc -w <<<"$third") >= 2 && $(unstopped_runs) >= 6)) ||
    fail "$how: the copies of all three hosts never ran: $(cat out.txt err.txt)"
  # The driver's parent is the rank.
  rank=
  for p in $third; do
    if [[ $(readlink "/proc/$p/exe") == */ravelor.exe ]]; then rank=$(awk '{print $4}' "/proc/$p/stat"); fi
  done
  [[ -n $rank ]] || fail "$how: no rank of the third host"
  # shellcheck disable=SC2086
  kill -STOP $rank $third
  touch go
  if [[ $how == kill ]]; then
    for _ in $(seq 600); do
      (($(unstopped_runs) == 0)) && break
      sleep 0.1
    done
    (($(unstopped_runs) == 0)) || fail "kill: the other hosts' runs never ended"
    kill -KILL "$rank"
  fi
  status=0
  wait "$job" || status=$?
  cat out.txt
  left=$(ls work)
  case $how in
    stop)
      ((status == 1)) || fail "stop: status $status, not 1: $(cat err.txt)"
      grep -qE "^ravelor-sweep-mpi: ${names[2]} has not reported in [0-9]+ s of the run, past its bound \(--run-timeout sets it\)$" err.txt ||
        fail "stop: the hung host is not named: $(cat err.txt)"
      [[ -z $left ]] || fail "stop: left behind: $left"
      ;;
    kill)
      ((status != 0 && status != 124)) || fail "kill: status $status: $(cat err.txt)"
      grep -qE "^ravelor-sweep-mpi: (stopped while (.*, |.* and )?${names[2]} had not reported|${names[2]} is gone: .*)$" err.txt ||
        fail "kill: the killed host is not named: $(cat err.txt)"
      for f in $left; do
        [[ -d work/$f && $(sed -n 's/^pid //p' "work/$f/owner") == "$rank" ]] || fail "kill: left behind: $left"
      done
      ;;
  esac
  for _ in $(seq 300); do
    [[ -z $(sweep_pids) ]] && break
    sleep 0.1
  done
  [[ -z $(sweep_pids) ]] || fail "$how: still running: $(sweep_pids | xargs -r ps -o pid,stat,args -p)"
}
