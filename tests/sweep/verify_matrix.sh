#!/usr/bin/env bash
# verify_matrix.sh SWEEP SCRATCH: a --verify matrix on a loop device of
# 512-byte sectors, with the real worker. Stamped at 64 KiB, then 4 copies
# read and write at 64 KiB, 4 KiB, 512 bytes and 1 MiB over the same
# bytes, each cell reading what the cells of other sizes before it wrote:
# every run clean, every sector read checked. Then a byte of a sector
# changed below the device: a read matrix at two other sizes fails each
# run, naming the sector in blocks of its own size.
#
# Loop devices need root and losetup; without them it exits 77 (ctest:
# skipped), unless RAVELOR_NO_SKIP=1 makes the skip a failure. The loop
# device goes on every way out.
set -uo pipefail
sweep=$1 scratch=$2
# shellcheck source=SCRIPTDIR/../support/skip.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/skip.sh"
# shellcheck source=SCRIPTDIR/../support/loop.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/loop.sh"

loop=
passed=0
cleanup() {
  [[ -n $loop ]] && detach_loop "$loop"
  cd /
  if ((passed)); then rm -rf "$scratch"; else echo "(scratch folder kept: $scratch)" >&2; fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM
fail() {
  echo "FAIL: $*" >&2
  for f in out.txt err.txt; do [[ -s $f ]] && { echo "--- $f:" >&2; cat "$f" >&2; }; done
  exit 1
}

[[ $(id -u) == 0 ]] || skip "loop devices need root"
command -v losetup >/dev/null && command -v jq >/dev/null || skip "no losetup or jq"
detach_stale "$scratch"
rm -rf "$scratch"
mkdir -p "$scratch/work"
cd "$scratch" || fail "no scratch folder"
truncate -s 6M backing.img
loop=$(losetup -f --show --sector-size 512 backing.img) || skip "cannot attach a loop device"

# sweep ARGS...: the sweep on the loop device; sets $status.
sweep() {
  status=0
  "$sweep" --workdir work --verify "$@" "$loop" >out.txt 2>err.txt || status=$?
}

# The region: blocks 16 to 80 of 64 KiB, bytes 1 MiB to 5 MiB.
sweep -c 1 -r 1 0 0 64k 16 80 7 64
((status == 0)) || fail "the write pass: status $status"
sweep --bs 64k,4k,512,1m --read 50,100 -c 4 -r 1 --csv out.csv --json out.jsonl 50 100 64k 16 80 7 200
((status == 0)) || fail "the matrix: status $status"
[[ ! -s err.txt ]] || fail "the matrix: standard error"
# One row a cell, each its own size over the same bytes, every sector it
# read checked and sound.
got=$(jq -r '[.workload.read_pct, .workload.blksz, .status, .workload.begin_blk * .workload.blksz,
              .workload.end_blk * .workload.blksz, .verify.checked == .read.ops * .workload.blksz / 512 and .read.ops > 0,
              .verify.unstamped + .verify.corrupt + .verify.misplaced + .verify.stale + .verify.untracked] | @tsv' out.jsonl |
  sort -n -k1,1 -k2,2)
want=$(for r in 50 100; do for b in 512 4096 65536 1048576; do
  printf '%s\t%s\tok\t1048576\t5242880\ttrue\t0\n' $r $b
done; done)
[[ $got == "$want" ]] || fail "the matrix's rows:"$'\n'"$got"
[[ $(grep -c . out.csv) == 9 ]] || fail "out.csv: $(grep -c . out.csv) lines, not a header and 8 rows"

# A byte of a sector in the region changed, then read in blocks of 4 KiB
# and of 1 MiB, each block in turn.
at=$((3 * 1048576 + 5 * 512))
b=$(od -An -tu1 -j $((at + 100)) -N1 backing.img)
# shellcheck disable=SC2059
printf "\\x$(printf %02x $((b ^ 0x5a)))" | dd of=backing.img bs=1 seek=$((at + 100)) conv=notrunc status=none
sweep --bs 4k,1m --read 100 --rand 0 -c 1 -r 1 --json bad.jsonl 50 100 64k 16 80 7 1024
((status == 1)) || fail "the damaged sector: status $status"
got=$(jq -r '[.workload.blksz, .status, .verify.corrupt, .error] | @tsv' bad.jsonl | sort -n)
said="checksum does not match: corrupt"
want="4096	failed	1	1 of 1 copies of plomet.exe failed; copy @ failed: $loop: block 768 at offset 3145728, sector 5 (offset $at): $said
1048576	failed	1	1 of 1 copies of plomet.exe failed; copy @ failed: $loop: block 3 at offset 3145728, sector 5 (offset $at): $said"
[[ $(sed -E 's/copy [0-9]+ failed/copy @ failed/' <<<"$got") == "$want" ]] || fail "the damaged sector's rows:"$'\n'"$got"
passed=1
