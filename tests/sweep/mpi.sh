#!/usr/bin/env bash
# ravelor-sweep-mpi on three hosts, each with a scratch file of its own:
#
#   mpi.sh <ravelor-sweep-mpi> <scratch> netns|local <stand-in worker>
#
# netns: three network namespaces on a bridge of their own stand for the
# hosts, each with its own host name, and Open MPI starts its daemons in
# them through an rsh agent that runs `ip netns exec` instead of ssh.
# local: plain mpirun on this host, the files told apart by {rank}.
#
# It checks that the row of all hosts adds up to the hosts' records, that
# each host's own device (a loop device a host, as root) is in the row's
# device view under that host's name, its counts that host's copies', and
# each host's processors apart, and
# that one host's device that cannot be opened fails the sweep naming
# that host, and that --verify has every host's copies check, their
# checks summed in the row of all hosts (the stand-in worker checks as
# plomet does where PLOMET_VERIFY=1), that the hosts of a matrix run each
# cell together, that a bad option is the lead rank's
# one line and every rank's status 2, that the lead rank's report page
# (--html) says what each host is, a failed sweep's too, and that a host that hangs, or a
# rank killed, ends the job with every folder gone that can go. Namespaces need root and iproute2; without them it exits 77
# (ctest: skipped), unless RAVELOR_NO_SKIP=1 makes the skip a failure;
# local mode needs root only for the loop devices, and without it checks
# all but those. Every namespace, bridge and loop device it makes goes on
# every way out.
set -euo pipefail
sweep=$1 scratch=$2 mode=$3 standin=$4
here=$(cd "$(dirname "$0")" && pwd)
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1

# shellcheck source=SCRIPTDIR/../support/skip.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/skip.sh"
source "$(dirname "${BASH_SOURCE[0]}")/hosts.sh"
# shellcheck source=SCRIPTDIR/../support/loop.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/loop.sh"

tag=rv$$
loops=()
cleanup() {
  set +e
  remove_hosts
  for l in "${loops[@]}"; do detach_loop "$l"; done
  [[ $passed == 1 ]] && rm -rf "$scratch"
}
passed=0
trap cleanup EXIT
trap 'exit 130' INT TERM

detach_stale "$scratch"
rm -rf "$scratch"
mkdir -p "$scratch/work"
cd "$scratch"
iters=40
workload=(50 100 4096 0 256 7 $iters)
launch=()

if [[ $mode == netns ]]; then
  [[ $(id -u) == 0 ]] || skip "network namespaces need root"
  command -v ip >/dev/null && command -v unshare >/dev/null || skip "no ip or unshare"
  make_hosts 10.231.0
  for i in 1 2 3; do
    echo "10.231.0.$i slots=1" >>hostfile
  done
  # Open MPI calls it as "<agent> <host> <command...>"; the command is
  # shell text, as for ssh. The host gets its own name for the records.
  cat >agent <<AGENT
#!/bin/sh
host=\$1; shift
i=\${host##*.}
exec ip netns exec ${tag}h\$i unshare --uts sh -c 'hostname "\$0" && eval "\$1"' host\$i "\$*"
AGENT
  chmod +x agent
  launch=(ip netns exec "${tag}h1" unshare --uts sh -c 'hostname host1 && exec "$@"' sh
          mpirun -np 3 --hostfile hostfile --map-by ppr:1:node
          --mca plm_rsh_agent "$scratch/agent" --mca plm_rsh_no_tree_spawn 1
          --mca btl tcp,self --mca btl_tcp_if_include 10.231.0.0/24 --mca oob_tcp_if_include 10.231.0.0/24)
  dev='scratch-{host}.img'
  names=(host1 host2 host3)
  files=(scratch-host1.img scratch-host2.img scratch-host3.img)
else
  launch=(mpirun --oversubscribe -np 3 --mca btl self,vader,tcp)
  dev='scratch-{rank}.img'
  # Ranks of one host are told apart by their rank.
  h=$(hostname)
  names=("$h:0" "$h:1" "$h:2")
  files=(scratch-0.img scratch-1.img scratch-2.img)
fi
# The sanitizers' settings reach every rank.
for v in ASAN_OPTIONS UBSAN_OPTIONS; do [[ -n ${!v:-} ]] && launch+=(-x "$v"); done
# Written, not sparse: the worker refuses to read a range that holds
# nothing written.
for f in "${files[@]}"; do head -c 1M /dev/urandom >"$f"; done

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A bad option: every rank reads the same command line, so each ends by
# itself with status 2 and the lead rank alone says why, in one line, with
# no abort of the job. Each rank's status is written down by a shell
# around it, and the launcher is told not to end the job at the first
# that is not 0, so that it ends none of them itself.
cat >own_status <<'WRAP'
#!/bin/sh
status=0
"$@" || status=$?
echo "$status" >"status-$OMPI_COMM_WORLD_RANK"
exit "$status"
WRAP
chmod +x own_status
# A matrix's list given a size twice is refused alike.
for bad in "--bogus|unknown option '--bogus' (see --help)" \
           "--bs=4k,4096|--bs '4k,4096': '4096' is block size '4k' again (4096 bytes)"; do
  opt=${bad%%|*} said=${bad#*|}
  rm -f status-*
  timeout 50 "${launch[@]}" --mca orte_abort_on_non_zero_status 0 "$scratch/own_status" "$sweep" "$opt" \
    "${workload[@]}" "$scratch/$dev" >out.txt 2>err.txt || true
  [[ $(cat err.txt) == "ravelor-sweep-mpi: $said" ]] ||
    fail "$opt did not say its one line: $(cat err.txt)"
  [[ ! -s out.txt ]] || fail "$opt printed: $(cat out.txt)"
  for r in 0 1 2; do
    [[ $(cat "status-$r" 2>/dev/null) == 2 ]] || fail "rank $r of $opt: status $(cat "status-$r" 2>/dev/null)"
  done
done

# Every run good: the row of all hosts holds every host's operations and
# every copy's latencies.
mkdir -p live
timeout 50 "${launch[@]}" "$sweep" -c 1,2 -r 1 --keep-records --workdir "$scratch/work" \
  --json out.json --plot live/p --html live/r.html "${workload[@]}" "$scratch/$dev" >out.txt 2>err.txt || {
  cat out.txt err.txt >&2
  fail "the sweep failed"
}
cat out.txt
# The report's page, the lead rank's alone: valid, each host's facts and
# the rows of all hosts; and the same of its JSON lines.
timeout 50 "${sweep%-mpi}" report out.json -o live/j.html 2>err.txt || fail "report of the JSON lines: $(cat err.txt)"
for p in live/r.html live/j.html; do
  tidy -q -e "$p" >tidy.txt 2>&1 && [[ ! -s tidy.txt ]] || fail "$p: tidy finds fault: $(head -c 600 tidy.txt)"
  for i in 0 1 2; do
    grep -qF "<h4>${names[i]}</h4>" "$p" || fail "$p does not say what ${names[i]} is"
  done
  [[ $(grep -c 'class="when"' "$p") == 2 ]] || fail "$p has not the 2 runs of all hosts"
done
# The charts of the rows of all hosts, the lead rank's: each count's
# latency over time among them, of all three hosts' copies.
for c in throughput latency time distribution lattime-3 latheat-3 lattime-6 latheat-6; do
  [[ -s live/p-$c.png ]] && xmllint --noout "live/p-$c.svg" || fail "no chart $c of all hosts: $(ls live | tr "\n" " ")"
  python3 "$here/png_edges.py" "live/p-$c.png" >&2 || fail "the title of chart $c is wider than its image"
done
grep -q "^clocks against ${names[0]}: ${names[1]} [-+]" out.txt || fail "no clock offsets"
for c in 1 2; do
  good_all_row "$c" "$([[ $mode == local ]] || echo 3)"
  # A row of each host's own, and what each says of its own device.
  for i in 0 1 2; do
    grep -Eq "^${names[i]} +$c +1/1 " out.txt || fail "no row of ${names[i]} for $c copies"
    about=$(jq -c ".hosts[$i]" <<<"$row")
    [[ $(jq -r .host <<<"$about") == "${names[i]}" ]] || fail "host $i of the JSON line: $about"
    [[ $(jq -r '.devices | map(.path + " " + .type + " " + (.size | tostring)) | join(",")' <<<"$about") == \
       "$scratch/${files[i]} file 1048576" ]] || fail "the devices of ${names[i]}: $about"
  done
done
grep -q "slowest host .* ops/s, fastest .* ops/s" out.txt || fail "no slowest and fastest host"
rm -rf work/*

# Each host's own device: a loop device a host, reached through a link of
# that host's name, direct reads and writes by the real worker. The row's
# device view keeps the hosts apart by name, each host's loop device the
# one its copies reach first, its requests (merged or not) and sectors
# that host's copies' as their records say; the totals are all hosts'; its
# counts over the run's slots, under its name, add up to them.
# And each host's processors apart, the busiest the row's.
if [[ $(id -u) == 0 ]] && command -v losetup >/dev/null; then
  links=() disks=()
  for i in 0 1 2; do
    truncate -s 1M "disk-$i.img"
    l=$(losetup -f --show "disk-$i.img") || fail "cannot attach a loop device"
    loops+=("$l")
    disks+=("$(basename "$l")")
    links+=("${files[i]/scratch-/loop-}")
    ln -s "$l" "${links[i]}"
  done
  # Whatever the system's own look at a new device reads is done before
  # the run counts.
  command -v udevadm >/dev/null && udevadm settle
  rm -f out.json
  timeout 50 "${launch[@]}" "$sweep" -c 2 -r 1 --keep-records --workdir "$scratch/work" --json out.json \
    "${workload[@]}" "$scratch/${dev/scratch-/loop-}" >out.txt 2>err.txt || {
    cat out.txt err.txt >&2
    fail "the sweep on the hosts' loop devices failed"
  }
  cat out.txt
  python3 - out.json work "$scratch" "${names[@]}" "${links[@]}" "${disks[@]}" <<'PY' || fail "the hosts' devices"
import glob, json, sys
line, work, scratch = json.loads(open(sys.argv[1]).read()), sys.argv[2], sys.argv[3]
names, links, disks = sys.argv[4:7], sys.argv[7:10], sys.argv[10:13]
assert line['status'] == 'ok', line['error']
view = line['device']
assert view['counters'] and view['from_cache'] is False, view
assert [h['host'] for h in view['hosts']] == names, [h['host'] for h in view['hosts']]
recs = [json.load(open(f)) for f in glob.glob(f'{work}/*/2-copies-1/records/*.json')]
for h, name, link, disk in zip(view['hosts'], names, links, disks):
    first = [d for d in h['devices'] if d['first']]
    assert [d['name'] for d in first] == [disk], f'{name}: reached first {first}, not {disk}'
    d = first[0]
    own = [r for r in recs if r['args'][-1] == f'{scratch}/{link}']
    assert len(own) == 2, f'{name}: {len(own)} records of its copies'
    got = (d['reads'] + d['read_merges'], d['writes'] + d['write_merges'], d['read_sectors'] * 512, d['write_sectors'] * 512)
    want = tuple(sum(r[k][f] for r in own) for k, f in (('read', 'ops'), ('write', 'ops'), ('read', 'bytes'), ('write', 'bytes')))
    assert got == want, f'{name}: {disk} counted {got}, its copies did {want}'
    about = next(a for a in line['hosts'] if a['host'] == name)['devices'][0]
    assert about['path'] == f'{scratch}/{link}' and about['device'] == disk and about['type'] == 'block', about
    assert all(k in about for k in ('scheduler', 'nr_requests', 'write_cache')), about
# Over the slots, each host's own loop device under its name: its slots
# those of the run's latency over time, its counts in them adding up to
# its own over the run.
over, lot = line['device_over_time'], line['latency_over_time']
assert over and over['slot_ms'] == lot['slot_ms'], over
keys = ('reads', 'writes', 'read_merges', 'write_merges', 'read_sectors', 'write_sectors', 'read_ms', 'write_ms',
        'busy_ms', 'queue_ms')
for h, name, disk in zip(view['hosts'], names, disks):
    d = next(d for d in h['devices'] if d['first'])
    t = [x for x in over['devices'] if x['host'] == name and x['name'] == disk]
    assert len(t) == 1, f'{name}: {disk} over time: {over}'
    assert [s['from_ms'] for s in t[0]['slots']] == [s['from_ms'] for s in lot['slots']], f'{name}: {t[0]}'
    got = tuple(sum(s[k] for s in t[0]['slots']) for k in keys)
    assert got == tuple(d[k] for k in keys) and got[0] + got[1] > 0, f'{name}: {disk} over time {got}, over the run {d}'
firsts = [d for h in view['hosts'] for d in h['devices'] if d['first']]
assert sum(d['reads'] + d['read_merges'] for d in firsts) == line['read']['ops'], 'the reads of all hosts'
assert sum(d['writes'] + d['write_merges'] for d in firsts) == line['write']['ops'], 'the writes of all hosts'
cpu = line['cpu']
assert [h['host'] for h in cpu['hosts']] == names, cpu
assert max(h['busy_pct'] for h in cpu['hosts']) == cpu['host_busy_pct'], cpu
PY
  rm -rf work/*
else
  echo "(each host's loop device not checked: loop devices need root and losetup)"
fi

# A matrix of 2 sizes x 2 mixes: every host runs the same cell at the same
# time. Each run's records, one a host, are of the row's workload, and
# every host's copy of it was there while the others' ran (from each
# one's start to its end); each run ended on every host before the next
# began on any.
rm -f out.json
timeout 100 "${launch[@]}" "$sweep" --bs 4k,8k --read 0,100 -c 1 -r 1 --keep-records --workdir "$scratch/work" \
  --json out.json "${workload[@]}" "$scratch/$dev" >out.txt 2>err.txt || {
  cat out.txt err.txt >&2
  fail "the matrix failed"
}
cat out.txt
python3 - out.json work <<'EOF2' || fail "the hosts did not run the matrix's cells together"
import glob, json, os, sys
rows = [json.loads(l) for l in open(sys.argv[1])]
cells = sorted((r['workload']['read_pct'], r['workload']['blksz']) for r in rows)
assert cells == [(0, 4096), (0, 8192), (100, 4096), (100, 8192)], f'the runs were of {cells}'
last_end = 0
for r in rows:
    w = r['workload']
    assert r['status'] == 'ok' and r['copies'] == 3, f'{w}: {r["status"]} {r["error"]}, {r["copies"]} copies'
    name = f'{w["read_pct"]}read-{w["rand_pct"]}rand-{w["blksz"]}b-1-copies-1'
    recs = [json.load(open(f)) for f in glob.glob(os.path.join(sys.argv[2], '*', name, 'records', '*.json'))]
    hosts = {os.path.basename(os.path.dirname(os.path.dirname(os.path.dirname(f))))
             for f in glob.glob(os.path.join(sys.argv[2], '*', name, 'records', '*.json'))}
    assert len(recs) == 3 and len(hosts) == 3, f'{name}: {len(recs)} records of {len(hosts)} hosts'
    want = [str(w[k]) for k in ('read_pct', 'rand_pct', 'blksz', 'begin_blk', 'end_blk')]
    for rec in recs:
        assert rec['args'][:5] == want, f'{name}: a host ran {rec["args"][:5]}, the row says {want}'
    starts = [rec['wall']['start_ns'] for rec in recs]
    ends = [rec['wall']['end_ns'] for rec in recs]
    assert max(starts) < min(ends), f'{name}: a host began after another ended: {starts} {ends}'
    assert last_end < min(starts), f'{name}: began on a host before the run before it ended on all'
    last_end = max(ends)
EOF2
rm -rf work/*

# The third host's device cannot be opened: the run fails for all hosts,
# naming that host.
rm "${files[2]}"
mkdir "${files[2]}"
status=0
timeout 50 "${launch[@]}" "$sweep" -c 1 -r 1 --workdir "$scratch/work" --html failed.html "${workload[@]}" \
  "$scratch/$dev" >out.txt 2>err.txt || status=$?
cat out.txt
[[ $status == 1 ]] || { cat err.txt >&2; fail "status $status, not 1"; }
# Its page too, of the failed run, naming the host that failed.
grep -q "<strong class=\"bad\">failed</strong>: .*${names[2]}" failed.html || fail "the failed sweep's page names not the host"
grep -Eq "^all +3 +0/1 +failed$" out.txt || fail "the row of all hosts did not fail"
# A run that failed is a finding of the sweep, not an end of the job: every
# rank ends by itself, after the lead rank's table, with no MPI abort.
! grep -q "MPI_ABORT" err.txt || fail "the job ended in MPI's abort: $(cat err.txt)"
grep -q "^saturation not known" out.txt || fail "the lead rank's table did not end: $(cat out.txt)"
grep -q "run 1 failed: .*${names[2]}: .*${files[2]}" out.txt || fail "the failed host is not named"
[[ -z $(ls work) ]] || fail "left behind: $(ls work)"

# Checked runs: every rank's copies are told to check, and the row of all
# hosts holds every host's sectors, 20 reads of 8 a copy.
STANDIN=rec,checks timeout 50 "${launch[@]}" -x STANDIN "$sweep" -c 1,2 -r 1 --verify --plomet "$standin" --workdir "$scratch/work" \
  --json out.json "${workload[@]}" "$scratch/$dev" >out.txt 2>err.txt || {
  cat out.txt err.txt >&2
  fail "the checked sweep failed"
}
cat out.txt
for c in 1 2; do
  row=$(jq -c "select(.copies == $((c * 3)))" out.json | tail -n 1)
  [[ $(jq -r .status <<<"$row") == ok ]] || fail "checked, $c copies: $(jq -r .error <<<"$row")"
  [[ $(jq .verify.checked <<<"$row") == $((c * 3 * 20 * 8)) ]] || fail "checked, $c copies: $(jq -c .verify <<<"$row")"
  grep -Eq "^all +$((c * 3)) +1/1 .* $((c * 3 * 20 * 8)) +0$" out.txt || fail "no checked row of all hosts for $((c * 3)) copies"
done
[[ -z $(ls work) ]] || fail "left behind: $(ls work)"

# --seconds: every host runs both warm-ups and each run with the others,
# whatever iters its own pace gave it; operations of 10 ms, so 1 s is
# 100 iters a copy on every host.
rm -f out.json
STANDIN=rec,lat=10000 timeout 50 "${launch[@]}" -x STANDIN "$sweep" -c 1,2 -r 2 --seconds 1 --plomet "$standin" \
  --workdir "$scratch/work" --json out.json "${workload[@]}" "$scratch/$dev" >out.txt 2>err.txt || {
  cat out.txt err.txt >&2
  fail "the sweep of --seconds failed"
}
cat out.txt
for c in 1 2; do
  grep -Eq "^all +$((c * 3)) +2/2 " out.txt || fail "no row of all hosts of 2 runs for $((c * 3)) copies"
  grep -q "warm-up of $c cop.*, not counted: $iters iters in 400.000 ms, 50 iters in 500.000 ms, so its first run took 100 iters" \
    out.txt || fail "no warm-up line for $c copies"
done
[[ $(jq -r '.args[6]' out.json | sort -u) == 100 ]] || fail "runs not of 100 iters: $(jq -c .args out.json)"
[[ -z $(ls work) ]] || fail "left behind: $(ls work)"

# Hosts of known rates: each host's stand-in copy ends past the driver's
# start allowance of 3 s, the first host's 0.5 s past it, the second's 2 s,
# the third's 4 s; the line under the row of all hosts names the third as
# the slowest and the first as the fastest.
sleeps=(3500 5000 7000)
for i in 0 1 2; do
  printf '#!/bin/sh\nSTANDIN=rec,sleep=%d exec %s "$@"\n' "${sleeps[i]}" "$standin" >"${files[i]%.img}.sh"
  chmod +x "${files[i]%.img}.sh"
done
timeout 60 "${launch[@]}" "$sweep" -c 1 -r 1 --plomet "$scratch/${dev%.img}.sh" --workdir "$scratch/work" \
  "${workload[@]}" "$scratch/$dev" >out.txt 2>err.txt || {
  cat out.txt err.txt >&2
  fail "the sweep of hosts of known rates failed"
}
cat out.txt
grep -Eq "^ +slowest host ${names[2]} [0-9.]+ ops/s, fastest ${names[0]} [0-9.]+ ops/s$" out.txt ||
  fail "not the slowest and fastest host: $(grep 'slowest host' out.txt)"

# A host that hangs in a run, and a rank killed while the others wait for
# it: the job ends, naming the host, with no folder left that could go.
# The hung host is given up on past a bound of 20 s, long enough for the
# others' runs on a busy machine; the killed one's wait is the default's.
for how in stop kill; do
  bound=()
  [[ $how == stop ]] && bound=(--run-timeout 20)
  STANDIN=rec,await=$scratch/go third_hangs "$how" timeout 90 "${launch[@]}" -x STANDIN "$sweep" -c 1 -r 1 \
    "${bound[@]}" --plomet "$standin" --workdir "$scratch/work" "${workload[@]}" "$scratch/$dev"
done
passed=1
