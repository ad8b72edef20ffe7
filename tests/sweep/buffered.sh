#!/usr/bin/env bash
# buffered.sh SWEEP SCRATCH: a matrix on a file system without direct I/O
# (ext4 with data=journal, on a loop device of the test's own) with the
# real worker: every run is told buffered in its JSON line, and each read
# run reads its whole region from the device, not from the pages the
# write run before it left in the cache, as the loop device's own count
# of sectors read shows. Two rounds of a write cell and a read cell: in
# whatever order the rounds run them, a read run follows a write run.
#
# Needs root, losetup, mkfs.ext4 and jq; without them it exits 77 (ctest:
# skipped), unless RAVELOR_NO_SKIP=1 makes the skip a failure. The mount
# and the loop device go on every way out.
set -uo pipefail
sweep=$1 scratch=$2
# shellcheck source=SCRIPTDIR/../support/skip.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/skip.sh"
# shellcheck source=SCRIPTDIR/../support/loop.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/loop.sh"

loop="" mounted=0 passed=0
cleanup() {
  cd /
  ((mounted)) && umount "$scratch/m"
  [[ -n $loop ]] && detach_loop "$loop"
  if ((passed)); then rm -rf "$scratch"; else echo "(scratch folder kept: $scratch)" >&2; fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

[[ $(id -u) == 0 ]] || skip "loop devices and mounts need root"
command -v losetup >/dev/null && command -v mkfs.ext4 >/dev/null && command -v jq >/dev/null ||
  skip "no losetup, mkfs.ext4 or jq"
detach_stale "$scratch"
rm -rf "$scratch"
mkdir -p "$scratch/work" "$scratch/m"
cd "$scratch"

bs=4096 blocks=1024
region=$((bs * blocks))
truncate -s 64M fs.img
mkfs.ext4 -q -F fs.img || fail "mkfs.ext4"
loop=$(losetup -f --show fs.img) || skip "cannot attach a loop device"
mount_fs() { mount -o data=journal "$loop" m && mounted=1; }
mount_fs || fail "cannot mount ext4 with data=journal"
head -c "$region" /dev/urandom >m/f
# Mounted again, so that no page of it is cached when the sweep begins.
umount m && mounted=0 && mount_fs || fail "cannot mount it again"

# Sectors the loop device was asked to read, so far.
sectors_read() { awk '{print $3}' "/sys/block/$(basename "$loop")/stat"; }
before=$(sectors_read)
"$sweep" --workdir work -c 1 -r 2 --read 0,100 --json out.json 0 0 $bs 0 $blocks 7 $blocks m/f >out.txt 2>err.txt ||
  fail "the sweep failed: $(cat out.txt err.txt)"
read_bytes=$((($(sectors_read) - before) * 512))

(($(wc -l <out.json) == 4)) || fail "want 4 runs: $(cat out.json)"
want="[{\"device\":\"$scratch/m/f\",\"io\":\"buffered\",\"why\":\"no_direct\"}]"
while read -r t; do
  [[ $t == "$want" ]] || fail "a run's transfers: $t, want $want"
done < <(jq -c .transfers out.json)
# Each of the two read runs read the region from the device.
((read_bytes >= 2 * region)) ||
  fail "the device was asked for $read_bytes bytes, want at least $((2 * region)): a read run was served from the cache; runs in order: $(jq -r '.workload.read_pct' out.json | tr '\n' ' ')"
# Under the table, where the runs were buffered and that the cache was
# dropped before each; a plain sweep's line says only the first.
line="runs on $scratch/m/f (the file system offers no direct I/O) were buffered, not direct: their figures include the system's cache"
grep -qxF "$line; each device's cached pages were dropped before each run, so that no run read what the one before it left in the cache" out.txt ||
  fail "no line of the buffered runs under the table: $(cat out.txt)"
"$sweep" --workdir work -c 1 -r 1 100 0 $bs 0 $blocks 7 $blocks m/f >plain.txt 2>err.txt ||
  fail "the plain sweep failed: $(cat plain.txt err.txt)"
grep -qxF "$line" plain.txt || fail "no line of the buffered runs under the plain sweep's table: $(cat plain.txt)"
# A device whose pages cannot be dropped (here a link to itself) is said
# once as a warning, however many runs, and its runs are still made (the
# copies refuse it, and say so).
ln -s loop.img loop.img
"$sweep" --workdir work -c 1 -r 2 --read 0,100 0 0 $bs 0 16 7 16 loop.img >loop.txt 2>err.txt
(($? == 1)) || fail "a sweep of runs that fail: want status 1: $(cat loop.txt err.txt)"
warning="ravelor-sweep: warning: cannot drop the cached pages of $scratch/loop.img before a run: Too many levels of symbolic links; where its runs are buffered, a run may read what the one before it left in the cache"
(($(grep -cxF "$warning" err.txt) == 1)) || fail "want the warning once: $(cat err.txt)"
(($(grep -c "^plomet.exe: $scratch/loop.img: cannot be looked at" err.txt) == 4)) || fail "want 4 runs made: $(cat err.txt)"
passed=1
echo "passed: $read_bytes bytes read from the device"
