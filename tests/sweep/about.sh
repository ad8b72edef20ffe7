#!/usr/bin/env bash
# about.sh SWEEP STANDIN SCRATCH: what a JSON line says of the host and its
# devices is what the system says: a loop device of 4096-byte blocks, a
# partition of a loop device of 512-byte ones (its size its own, its
# block sizes and queue its disk's), and a file (its size, and its file system's
# device). None of them is opened for writing to find it out; the
# stand-in copies never open them at all.
#
# Loop devices need root and losetup; without them it exits 77 (ctest:
# skipped), unless RAVELOR_NO_SKIP=1 makes the skip a failure. Both loop
# devices go on every way out.
set -uo pipefail
sweep=$1 standin=$2 scratch=$3
# shellcheck source=SCRIPTDIR/../support/skip.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/skip.sh"
# shellcheck source=SCRIPTDIR/../support/loop.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/loop.sh"

loops=()
passed=0
cleanup() {
  # Partitions added by hand outlive the loop device's detach.
  for l in "${loops[@]}"; do
    partx -d "$l" 2>/dev/null
    detach_loop "$l"
  done
  cd /
  if ((passed)); then rm -rf "$scratch"; else echo "(scratch folder kept: $scratch)" >&2; fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

[[ $(id -u) == 0 ]] || skip "loop devices need root"
command -v losetup >/dev/null && command -v sfdisk >/dev/null && command -v partx >/dev/null &&
  command -v strace >/dev/null || skip "no losetup, sfdisk, partx or strace"
detach_stale "$scratch"
rm -rf "$scratch"
mkdir -p "$scratch/work"
cd "$scratch"

truncate -s 4M big.img part.img
truncate -s 12345 file.img
echo 'start=2048, size=4096' | sfdisk -q part.img || fail "cannot partition part.img"
big=$(losetup -f --show -b 4096 big.img) || skip "cannot attach a loop device"
loops+=("$big")
part=$(losetup -f --show part.img) || skip "cannot attach a loop device"
loops+=("$part")
# The kernel may not read the table itself; partx does.
partx -a "$part"
for _ in $(seq 300); do [[ -b ${part}p1 ]] && break; sleep 0.1; done
[[ -b ${part}p1 ]] || fail "no partition ${part}p1"

# LeakSanitizer cannot work under ptrace.
STANDIN=rec ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" strace -f -qq -e trace=open,openat -o trace.txt \
  "$sweep" --workdir work --plomet "$standin" -c 1 -r 1 --json out.json \
  70 100 4096 0 16 7 10 "$big" "${part}p1" file.img >out.txt 2>err.txt ||
  fail "the sweep failed: $(cat out.txt err.txt)"

row=$(head -n 1 out.json)
[[ $(jq -r '.format + " " + (.version | tostring)' <<<"$row") == "ravelor-sweep-run 1" ]] || fail "format: $row"
host=$(jq -c '.hosts[0]' <<<"$row")
[[ $(jq -r .system <<<"$host") == "Linux $(uname -r) $(uname -m)" ]] || fail "system: $host"
[[ $(jq -r .cpu.count <<<"$host") == "$(getconf _NPROCESSORS_ONLN)" ]] || fail "processors: $host"
[[ -n $(jq -r '.cpu.model // empty' <<<"$host") ]] || fail "no processor model: $host"

# The file's size, and the device of its file system where it has one.
fs=$(stat -c '%Hd:%Ld' file.img)
fsdev=null
[[ -e /sys/dev/block/$fs ]] && fsdev=$(basename "$(readlink -f "/sys/dev/block/$fs")")
want=("block 4194304 $(basename "$big") 4096 4096 null"
      "block 2097152 $(basename "$part")p1 512 512 null"
      "file 12345 $fsdev")
got=$(jq -r '.devices[] | [.type, .size, .device, .logical_block_size, .physical_block_size, .model] |
             map(tostring) | join(" ")' <<<"$host")
mapfile -t got <<<"$got"
[[ ${got[0]} == "${want[0]}" ]] || fail "the loop device: got '${got[0]}', want '${want[0]}'"
[[ ${got[1]} == "${want[1]}" ]] || fail "the partition: got '${got[1]}', want '${want[1]}'"
[[ ${got[2]} == "${want[2]}"* ]] || fail "the file: got '${got[2]}', want '${want[2]} ...'"
[[ $(jq -r '[.devices[0:2][] | .rotational | type] | join(" ")' <<<"$host") == "boolean boolean" ]] ||
  fail "whether the loop devices rotate: $host"
# Each loop device's queue as its sysfs folder says, the partition's its
# disk's: the scheduler in brackets, the depth, the write cache's words.
queue() {
  local q=/sys/block/$1/queue
  echo "$(sed -n 's/.*\[\(.*\)\].*/\1/p' "$q/scheduler") $(cat "$q/nr_requests") $(cat "$q/write_cache")"
}
got=$(jq -r '.devices[0:2][] | "\(.scheduler) \(.nr_requests) \(.write_cache)"' <<<"$host")
want="$(queue "$(basename "$big")")
$(queue "$(basename "$part")")"
[[ $got == "$want" ]] || fail "the loop devices' queues: got '$got', want '$want'"

# Nothing opened a device for writing.
if grep -E "\"($big|${part}p1)\".*O_(WRONLY|RDWR)" trace.txt; then fail "a device was opened for writing"; fi
[[ -z $(ls work) ]] || fail "left behind: $(ls work)"
passed=1
