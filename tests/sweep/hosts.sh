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
