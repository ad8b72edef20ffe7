#!/usr/bin/env bash
# ravelor-sweep-mpi on three hosts of a Slurm cluster, started by srun as
# docs/hosts.md says:
#
#   slurm.sh <ravelor-sweep-mpi> <scratch> <stand-in worker>
#
# The cluster is this machine's: three network namespaces on a bridge of
# their own stand for the nodes, each with its own host name, and each
# runs a slurmd; the first runs slurmctld too, and srun. munged has a key
# of its own. Every daemon's conf, key, socket, spool, state and pid
# files are in a short folder of /tmp of the test's own, their logs in
# <scratch>; the nodes share /tmp, so each has a TmpFS of its own there,
# where PMIx keeps its folders.
#
# It checks that the row of all hosts adds up to the hosts' records, that
# one host's device that cannot be opened fails the sweep naming that
# host, that a rank killed outright (srun -K), or stopped alone, ends
# the job at once, not after the minutes of KillWait or never, and that a
# host that hangs in a run ends the job past its bound; with every folder
# gone that can go. Needs root,
# iproute2, util-linux, munge and Slurm; without them it exits 77 (ctest:
# skipped), unless RAVELOR_NO_SKIP=1 makes the skip a failure. Every
# daemon, namespace, bridge and the daemons' files go on every way out.
set -euo pipefail
sweep=$(readlink -f "$1") scratch=$2 standin=$3

# shellcheck source=SCRIPTDIR/../support/skip.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/skip.sh"
source "$(dirname "${BASH_SOURCE[0]}")/hosts.sh"

tag=rs$$
munged_pid=
cluster=
cleanup() {
  set +e
  # The nodes' daemons, their steps and the ranks live in the namespaces.
  remove_hosts
  if [[ -n $munged_pid ]]; then
    kill "$munged_pid"
    wait "$munged_pid"
  fi
  [[ -n $cluster ]] && rm -rf "$cluster"
  if [[ $passed == 1 ]]; then
    rm -rf "$scratch"
  else
    echo "(scratch folder kept, with the daemons' logs: $scratch)" >&2
  fi
}
passed=0
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

[[ $(id -u) == 0 ]] || skip "network namespaces and Slurm's daemons need root"
for t in ip nsenter unshare munged slurmctld slurmd srun sinfo jq; do
  command -v "$t" >/dev/null || skip "no $t"
done

rm -rf "$scratch"
# The daemons' sockets are in their spool and run folders, and a socket's
# path must fit in 108 bytes: the cluster's files in a short folder of its
# own, whatever the depth of the scratch folder.
cluster=$(mktemp -d /tmp/rs-XXXXXX)
mkdir -p "$scratch/work" "$scratch/log" "$cluster"/{munge,state,spool,run,tmp}
chmod 700 "$cluster/munge"
cd "$scratch"
# The ranks' own temporary files (Open MPI's session folders) stay here.
mkdir tmp
export TMPDIR=$scratch/tmp

# munge: a key of the test's own, its socket beside it.
head -c 1024 /dev/urandom >"$cluster/munge/key"
chmod 400 "$cluster/munge/key"
sock=$cluster/munge/sock
munged -F --force --key-file="$cluster/munge/key" --socket="$sock" --pid-file="$cluster/run/munged.pid" \
  --seed-file="$cluster/munge/seed" --log-file="$scratch/log/munged.log" >>"$scratch/log/munged.out" 2>&1 &
munged_pid=$!
for _ in $(seq 600); do
  [[ -S $sock ]] && break
  sleep 0.05
done
[[ -S $sock ]] || fail "munged did not start: $(cat "$scratch"/log/munged.*)"

make_hosts 10.232.0
for i in 1 2 3; do
  mkdir "$cluster/spool/host$i" "$cluster/tmp/host$i"
done

: >"$cluster/plugstack.conf"
# KillWait is long: a rank that waited for the launcher's SIGKILL would
# take minutes, far past the bound the checks below allow.
cat >"$cluster/slurm.conf" <<CONF
ClusterName=ravelor
SlurmctldHost=host1(10.232.0.1)
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$sock
CredType=cred/munge
StateSaveLocation=$cluster/state
SlurmdSpoolDir=$cluster/spool/%n
TmpFS=$cluster/tmp/%n
SlurmctldPidFile=$cluster/run/slurmctld.pid
SlurmdPidFile=$cluster/run/slurmd-%n.pid
SlurmctldLogFile=$scratch/log/slurmctld.log
SlurmdLogFile=$scratch/log/slurmd-%n.log
PlugStackConfig=$cluster/plugstack.conf
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=pmix
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SlurmdParameters=config_overrides
ReturnToService=2
KillWait=300
NodeName=host[1-3] NodeAddr=10.232.0.[1-3] CPUs=2 State=UNKNOWN
PartitionName=all Nodes=ALL Default=YES MaxTime=10 State=UP
CONF
export SLURM_CONF=$cluster/slurm.conf

# Runs a command on node $1 as that host: its network and its name.
on() {
  local i=$1
  shift
  nsenter --net="/run/netns/${tag}h$i" unshare --uts sh -c 'hostname "$0" && exec "$@"' "host$i" "$@"
}
on 1 slurmctld -D -f "$SLURM_CONF" >>"$scratch/log/slurmctld.out" 2>&1 &
for i in 1 2 3; do
  on "$i" slurmd -D -N "host$i" -f "$SLURM_CONF" >>"$scratch/log/slurmd-host$i.out" 2>&1 &
done
# srun and sinfo from the first node, where the controller is.
client=(nsenter --net="/run/netns/${tag}h1")
for _ in $(seq 600); do
  [[ $("${client[@]}" sinfo -h -N -o %T 2>/dev/null | grep -cx idle) == 3 ]] && break
  sleep 0.1
done
[[ $("${client[@]}" sinfo -h -N -o %T 2>/dev/null | grep -cx idle) == 3 ]] ||
  fail "the three nodes never came up: $("${client[@]}" sinfo -N 2>&1; tail -n 5 "$scratch"/log/*.log)"

# The line of docs/hosts.md; -K where a rank dies outright.
launch=(srun -N 3 --ntasks-per-node=1 --mpi=pmix)
iters=40
workload=(50 100 4096 0 256 7 "$iters")
dev="$scratch/scratch-{host}.img"
names=(host1 host2 host3)
files=(scratch-host1.img scratch-host2.img scratch-host3.img)
# Written, not sparse: the worker refuses to read a range that holds
# nothing written.
for f in "${files[@]}"; do head -c 1M /dev/urandom >"$f"; done

# Every run good: the row of all hosts holds every host's operations and
# every copy's latencies, and the records come from three hosts.
timeout 60 "${client[@]}" "${launch[@]}" "$sweep" -c 1,2 -r 1 --keep-records --workdir "$scratch/work" \
  --json out.json "${workload[@]}" "$dev" >out.txt 2>err.txt || {
  cat out.txt err.txt >&2
  fail "the sweep failed"
}
cat out.txt
grep -q "^clocks against ${names[0]}: ${names[1]} [-+]" out.txt || fail "no clock offsets"
for c in 1 2; do
  good_all_row "$c" 3
done
grep -q "slowest host .* ops/s, fastest .* ops/s" out.txt || fail "no slowest and fastest host"
rm -rf work/*

# The third host's device cannot be opened: the run fails for all hosts,
# naming that host.
rm "${files[2]}"
mkdir "${files[2]}"
status=0
timeout 60 "${client[@]}" "${launch[@]}" "$sweep" -c 1 -r 1 --workdir "$scratch/work" "${workload[@]}" "$dev" \
  >out.txt 2>err.txt || status=$?
cat out.txt
[[ $status == 1 ]] || { cat err.txt >&2; fail "status $status, not 1"; }
grep -Eq "^all +3 +0/1 +failed$" out.txt || fail "the row of all hosts did not fail"
# A run that failed is a finding of the sweep, not an end of the job: every
# rank ends by itself, after the lead rank's table, with no MPI abort.
! grep -q "MPI_ABORT" err.txt || fail "the job ended in MPI's abort: $(cat err.txt)"
grep -q "^saturation not known" out.txt || fail "the lead rank's table did not end: $(cat out.txt)"
grep -q "run 1 failed: .*${names[2]}: .*${files[2]}" out.txt || fail "the failed host is not named"
[[ -z $(ls work) ]] || fail "left behind: $(ls work)"
rmdir "${files[2]}"
head -c 1M /dev/urandom >"${files[2]}"

# The third host has no worker: its rank says so, naming its host, and
# ends the job; the others wait for it, and are killed.
for i in 1 2; do cp "${sweep%/*}/plomet.exe" "plomet-host$i.exe"; done
status=0
timeout 60 "${client[@]}" "${launch[@]}" "$sweep" -c 1 -r 1 --workdir "$scratch/work" \
  --plomet "$scratch/plomet-{host}.exe" "${workload[@]}" "$dev" >out.txt 2>err.txt || status=$?
[[ $status == 2 ]] || { cat out.txt err.txt >&2; fail "no worker on host3: status $status, not 2"; }
grep -qxF "ravelor-sweep-mpi: host3: no worker at $scratch/plomet-host3.exe (--plomet names it)" err.txt ||
  fail "host3 did not say it has no worker: $(cat err.txt)"

# The pids on node $1 of the programs at paths matching $2.
pids_of() {
  local p exe
  for p in $(ip netns pids "${tag}h$1"); do
    exe=$(readlink "/proc/$p/exe" 2>/dev/null) || continue
    # shellcheck disable=SC2053
    [[ $exe == $2 ]] && echo "$p"
  done
  return 0
}

# A sweep that would run for ever, started with srun's options $1; once
# every host's copy runs, the third host's rank gets signal $2. The job
# must end well before KillWait; then no driver or copy is left on any
# node.
stop_third() {
  local opts=$1 sig=$2 job n rank
  # shellcheck disable=SC2086
  timeout 120 "${client[@]}" "${launch[@]}" $opts "$sweep" -c 1 -r 1 --workdir "$scratch/work" \
    50 100 4096 0 256 7 2147483647 "$dev" >out.txt 2>err.txt &
  job=$!
  for _ in $(seq 600); do
    n=0
    for i in 1 2 3; do [[ -n $(pids_of "$i" "$scratch/work/*/plomet.exe") ]] && ((++n)); done
    ((n == 3)) && break
    sleep 0.1
  done
  ((n == 3)) || fail "the copies of all three hosts never ran: $(cat err.txt)"
  rank=$(pids_of 3 "$(readlink -f "$sweep")")
  [[ -n $rank ]] || fail "no rank on host3"
  kill "-$sig" "$rank"
  # Far less than KillWait; the sweep's own end is at once.
  status=0
  timeout 60 tail --pid="$job" -f /dev/null || fail "SIG$sig to the third host's rank did not end the job"
  wait "$job" || status=$?
  ((status != 0 && status != 124)) || fail "the job ended with status $status: $(cat err.txt)"
  for i in 1 2 3; do
    for _ in $(seq 300); do
      [[ -z $(pids_of "$i" "$scratch/work/*") ]] && break
      sleep 0.1
    done
    [[ -z $(pids_of "$i" "$scratch/work/*") ]] || fail "host$i still runs: $(pids_of "$i" "$scratch/work/*")"
  done
}

# Killed outright: -K has the step's other ranks told to stop, in their
# runs; they remove their folders. The killed one's is left, unless the
# lead rank saw that host3 had not reported (its run ended as the step's
# signal reached its driver first) and removed it.
stop_third -K KILL
left=$(ls work)
[[ -z $left || $left == ravelor-sweep-host3-* ]] || fail "after host3 was killed, work/ holds: $left"
rm -rf work/*

# A host that hangs in a run, and a rank killed while the others wait for
# it in MPI: the job ends, naming the host, with no folder left that could
# go. The hung host is given up on past a bound of 20 s, long enough for
# the others' runs on a busy machine; the killed one's wait is the
# default's.
for how in stop kill; do
  bound=()
  [[ $how == stop ]] && bound=(--run-timeout 20)
  STANDIN=rec,await=$scratch/go third_hangs "$how" timeout 90 "${client[@]}" "${launch[@]}" -K "$sweep" -c 1 -r 1 \
    "${bound[@]}" --plomet "$standin" --workdir "$scratch/work" "${workload[@]}" "$dev"
done
rm -rf work/*

# Stopped alone, without -K: the third host's rank removes its folder and
# ends the job itself; the others are killed in their runs.
stop_third "" TERM
if compgen -G "work/ravelor-sweep-host3-*" >/dev/null; then fail "host3 did not remove its folder: $(ls work)"; fi

# The next sweep on each host removes the folders the killed ranks left;
# started as docs/hosts.md also says: srun inside an allocation of three
# nodes, PMIx from MpiDefault.
timeout 60 "${client[@]}" salloc -N 3 srun --ntasks-per-node=1 "$sweep" -c 1 -r 1 --workdir "$scratch/work" \
  "${workload[@]}" "$dev" >out.txt 2>err.txt || { cat out.txt err.txt >&2; fail "the sweep after the stops failed"; }
grep -Eq "^all +3 +1/1 " out.txt || fail "inside salloc, not a run of three hosts: $(cat out.txt)"
[[ -z $(ls work) ]] || fail "left behind: $(ls work)"
passed=1
