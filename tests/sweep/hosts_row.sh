# What the tests of many hosts (mpirun and Slurm) check of a good run's
# row of all hosts, sourced by them. They set `iters` (a copy's), `names`
# (the three hosts' names) and `fail`, and have the sweep's out.txt,
# out.json and work/ (with --keep-records) in the current folder.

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
