#!/usr/bin/env bash
# ravelor-sweep-mpi --verify on three hosts that share one file, with the
# real worker:
#
#   mpi_verify.sh <ravelor-sweep-mpi> <scratch> <clock shim> <write-losing shim>
#
# Three network namespaces on a bridge of their own stand for the hosts,
# as in mpi.sh; the third host's wall clock is 5 s ahead of the others'
# (a shim preloaded into its processes). The copies of every host write
# and read the same 16 blocks, so each reads the other hosts' writes of
# its own run, and each run after the first finds an earlier run's data:
# none of it is taken for an earlier run's, and every run is clean. Then
# a sweep whose every write is acknowledged and lost (another shim, in
# every host's processes) fails: the earlier sweep's data is stale.
# Namespaces need root and iproute2; without them it exits 77 (ctest:
# skipped), unless RAVELOR_NO_SKIP=1 makes the skip a failure. Every
# namespace and bridge it makes goes on every way out.
set -euo pipefail
sweep=$1 scratch=$2 shift_shim=$3 lose_shim=$4
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1

# shellcheck source=SCRIPTDIR/../support/skip.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/skip.sh"
source "$(dirname "${BASH_SOURCE[0]}")/hosts.sh"

tag=rw$$
cleanup() {
  set +e
  remove_hosts
  [[ $passed == 1 ]] && rm -rf "$scratch"
}
passed=0
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
  echo "FAIL: $*" >&2
  for f in out.txt err.txt; do [[ -s $f ]] && { echo "--- $f:" >&2; cat "$f" >&2; }; done
  echo "(scratch folder kept: $scratch)" >&2
  exit 1
}

rm -rf "$scratch"
mkdir -p "$scratch/work"
cd "$scratch"
[[ $(id -u) == 0 ]] || skip "network namespaces need root"
command -v ip >/dev/null && command -v unshare >/dev/null || skip "no ip or unshare"
make_hosts 10.232.0
for i in 1 2 3; do
  echo "10.232.0.$i slots=1" >>hostfile
done
# As in mpi.sh, with the third host's clock ahead: every process Open MPI
# starts there, the sweep's rank, its driver and its copies, gets the shim.
cat >agent <<AGENT
#!/bin/sh
host=\$1; shift
i=\${host##*.}
if [ "\$i" = 3 ]; then
  export SHIFT_NS=5000000000 LD_PRELOAD="$shift_shim\${LD_PRELOAD:+:\$LD_PRELOAD}"
fi
exec ip netns exec ${tag}h\$i unshare --uts sh -c 'hostname "\$0" && eval "\$1"' host\$i "\$*"
AGENT
chmod +x agent
launch=(ip netns exec "${tag}h1" unshare --uts sh -c 'hostname host1 && exec "$@"' sh
        mpirun -np 3 --hostfile hostfile --map-by ppr:1:node
        --mca plm_rsh_agent "$scratch/agent" --mca plm_rsh_no_tree_spawn 1
        --mca btl tcp,self --mca btl_tcp_if_include 10.232.0.0/24 --mca oob_tcp_if_include 10.232.0.0/24)
for v in ASAN_OPTIONS UBSAN_OPTIONS; do [[ -n ${!v:-} ]] && launch+=(-x "$v"); done
# The shims are no sanitized libraries: ASan need not be first.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0"

# The shared file, stamped by a verified write pass of its own.
bin=$(dirname "$sweep")
cp "$bin/ravelor.exe" "$bin/plomet.exe" .
PLOMET_VERIFY=1 ./ravelor.exe 0 0 4096 0 16 7 16 1 shared.img >out.txt 2>err.txt || fail "the write pass"
workload=(50 100 4096 0 16 7 2000 "$scratch/shared.img")

timeout 100 "${launch[@]}" "$sweep" -c 1,2 -r 2 --verify --workdir "$scratch/work" --json out.json \
  "${workload[@]}" >out.txt 2>err.txt || fail "the sweep failed"
grep -Eq "^clocks against host1: .*host3 \+(4999\.9|5000\.0)[0-9]* ms" out.txt || fail "host3's clock is not 5 s ahead"
[[ $(jq -s 'length' out.json) == 4 ]] || fail "$(jq -s length out.json) rows, not a run's each"
jq -c . out.json | while read -r row; do
  [[ $(jq -r .status <<<"$row") == ok ]] || fail "$(jq -r .copies <<<"$row") copies: $(jq -r .error <<<"$row")"
  [[ $(jq '.verify.checked > 0 and .verify.corrupt + .verify.misplaced + .verify.stale == 0' <<<"$row") == true ]] ||
    fail "$(jq -r .copies <<<"$row") copies: $(jq -c .verify <<<"$row")"
done
[[ -z $(ls work) ]] || fail "left behind: $(ls work)"

# Every write lost, on every host.
before=$(sha256sum <shared.img)
status=0
LD_PRELOAD=$lose_shim LOSE_PATH=$scratch/shared.img LOSE_FROM=1 LOSE_COUNT=1000000000 \
  timeout 100 "${launch[@]}" -x LD_PRELOAD -x LOSE_PATH -x LOSE_FROM -x LOSE_COUNT \
  "$sweep" -c 1 -r 1 --verify --workdir "$scratch/work" "${workload[@]}" >out.txt 2>err.txt || status=$?
[[ $(sha256sum <shared.img) == "$before" ]] || fail "the shim let a write through"
((status == 1)) || fail "lost writes: status $status, not 1"
grep -Eq "^all +3 +0/1 +failed$" out.txt || fail "the row of all hosts did not fail"
grep -Eq "run 1 failed: host[123]: .*holds a write of an earlier run, not its later write [0-9]+: stale" out.txt ||
  fail "the run's reason"
[[ -z $(ls work) ]] || fail "left behind: $(ls work)"
passed=1
