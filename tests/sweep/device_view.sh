#!/usr/bin/env bash
# device_view.sh SWEEP SCRATCH: the device's own view of a sweep's runs,
# with the real worker, on devices of the test's own:
# - direct I/O on a loop device: each run's counts of the device are the
#   kernel's (/proc/diskstats before and after the sweep, summed over the
#   runs) and the copies' (their reads and bytes, request for request);
#   its counts over the run's slots add up to them, slot for slot of its
#   latency over time, in runs shorter than a slot and in runs of --seconds
#   in wider --slot ones;
# - buffered reads of a file that is in the page cache (ext4 with
#   data=journal, which offers no direct I/O, on a second loop device):
#   the rows are marked served from the cache, and a line says so;
# - a file on tmpfs: no device counters, said under the table.
#
# Needs root, losetup, mkfs.ext4 and jq; without them it exits 77 (ctest:
# skipped), unless RAVELOR_NO_SKIP=1 makes the skip a failure. The mounts
# and the loop devices go on every way out.
set -uo pipefail
sweep=$1 scratch=$2
# shellcheck source=SCRIPTDIR/../support/skip.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/skip.sh"
# shellcheck source=SCRIPTDIR/../support/loop.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/loop.sh"

loops=() mounts=() passed=0
cleanup() {
  cd /
  for m in "${mounts[@]}"; do umount "$m"; done
  for l in "${loops[@]}"; do
    detach_loop "$l"
  done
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
mkdir -p "$scratch/work" "$scratch/m" "$scratch/t"
cd "$scratch"

# Direct I/O on a loop device: reads and writes at random.
truncate -s 64M raw.img
raw=$(losetup -f --show raw.img) || skip "cannot attach a loop device"
loops+=("$raw")
name=$(basename "$raw")
# Reads, reads merged, sectors read, writes, writes merged, sectors written.
counts() { awk -v d="$name" '$3 == d {print $4, $5, $6, $8, $9, $10}' /proc/diskstats; }
read -r r0 rm0 rs0 w0 wm0 ws0 < <(counts)
"$sweep" --workdir work -c 1,2 -r 2 --json raw.json --csv raw.csv 70 100 4096 0 8192 7 300 "$raw" >raw.txt 2>err.txt ||
  fail "the sweep on $raw failed: $(cat raw.txt err.txt)"
read -r r1 rm1 rs1 w1 wm1 ws1 < <(counts)
(($(wc -l <raw.json) == 4)) || fail "want 4 runs: $(cat raw.json)"
# The runs' counts of the device, summed, as the kernel's.
dev=".device.hosts[0].devices[] | select(.name == \"$name\")"
read -r r rm rs w wm ws < <(jq -s "map($dev) | [map(.reads), map(.read_merges), map(.read_sectors), map(.writes),
  map(.write_merges), map(.write_sectors)] | map(add) | map(tostring) | join(\" \")" -r raw.json)
want="$((r1 - r0)) $((rm1 - rm0)) $((rs1 - rs0)) $((w1 - w0)) $((wm1 - wm0)) $((ws1 - ws0))"
[[ "$r $rm $rs $w $wm $ws" == "$want" ]] || fail "the runs' counts of $name: $r $rm $rs $w $wm $ws, the kernel's: $want"
# Each run's: every request the copies issued reached the device (merged
# into another or not), each of its bytes; it is the device the copies
# reach first, and one of them. Its utilisation is told, whatever it is:
# the kernel counts busy time in ticks of a few ms, and a run of a few ms
# may have none counted.
while read -r line; do
  [[ $line == "ok" ]] || fail "a run's device view: $line"
done < <(jq -r "if .device.counters and .device.from_cache == false and ($dev | .first) and
  ([$dev][0] | .reads + .read_merges) == .read.ops and ([$dev][0] | .writes + .write_merges) == .write.ops and
  ([$dev][0] | .read_sectors * 512) == .read.bytes and ([$dev][0] | .write_sectors * 512) == .write.bytes and
  .device.issued_per_done >= 1 and (.device.util_pct | type) == \"number\" then \"ok\" else tostring end" raw.json)
# A run of --seconds in slots of 300 ms, its line beside those (its warm-up
# is the device's too, and none of the kernel's counts above).
"$sweep" --workdir work -c 2 -r 1 --seconds 1 --slot 300 --json raw.json 70 100 4096 0 8192 7 300 "$raw" >>raw.txt 2>err.txt ||
  fail "the sweep of --seconds on $raw failed: $(cat raw.txt err.txt)"
(($(wc -l <raw.json) == 5)) || fail "want 5 runs: $(cat raw.json)"
# Over the run's slots: the device's counts of each add up to the run's,
# every counter, in slots of the latency over time's width, one for each.
keys='["reads","writes","read_merges","write_merges","read_sectors","write_sectors","read_ms","write_ms","busy_ms","queue_ms"]'
over=$(jq -r --arg d "$name" --argjson k "$keys" '([(.device_over_time // {devices: []}).devices[] | select(.name == $d and .host == "'"$(hostname)"'")][0]) as $t |
  ([.device.hosts[0].devices[] | select(.name == $d)][0]) as $run |
  if $t != null and .device_over_time.slot_ms == .latency_over_time.slot_ms and
    ($t.slots | map(.from_ms)) == (.latency_over_time.slots | map(.from_ms)) and $t.first and
    ($k | map(. as $c | $t.slots | map(.[$c]) | add)) == ($k | map($run[.])) and
    ($t.slots | map(.reads) | add) > 0
  then "ok" else [.latency_over_time.slot_ms, .device_over_time, $run] | tostring end' raw.json)
[[ $over == $'ok\nok\nok\nok\nok' ]] || fail "the runs' devices over time: $over"
# The run of --seconds is of several slots, and long enough for the
# kernel's ticks of busy time (the runs above may take less than one):
# the device was busy in it, and in some slot of it.
[[ $(tail -n 1 raw.json | jq '(.device_over_time.devices[0].slots | length) >= 2 and .device.util_pct > 0 and
  (.device_over_time.devices[0].slots | map(.util_pct) | max) > 0') == true ]] ||
  fail "want a busy run of several slots: $(tail -n 1 raw.json | jq -c '[.device.util_pct, .device_over_time]')"
# Its lines, devices over time and all, read back: charted by plot (where
# gnuplot is) and put in a page by report.
if command -v gnuplot >/dev/null; then
  mkdir charts
  "$sweep" plot raw.json --plot charts/raw >plot.txt 2>&1 || fail "plot of the runs' lines failed: $(cat plot.txt)"
  compgen -G "charts/raw-lattime-*" >/dev/null || fail "plot drew no latency over time: $(ls charts)"
fi
"$sweep" report raw.json -o raw.html >report.txt 2>&1 || fail "report of the runs' lines failed: $(cat report.txt)"
[[ -s raw.html ]] || fail "report made no page"
grep -q "served from the system's cache" raw.txt && fail "direct runs said to be the cache's: $(cat raw.txt)"
tail -n +2 raw.csv | while IFS= read -r row; do
  [[ $row == *,no ]] || fail "a direct run's row is marked from the cache: $row"
done || exit 1

# Buffered reads of a file the cache holds.
truncate -s 64M fs.img
mkfs.ext4 -q -F fs.img || fail "mkfs.ext4"
fsdev=$(losetup -f --show fs.img) || skip "cannot attach a second loop device"
loops+=("$fsdev")
mount -o data=journal "$fsdev" m || fail "cannot mount ext4 with data=journal"
mounts+=("$scratch/m")
head -c $((4096 * 1024)) /dev/urandom >m/f
sync m/f
cat m/f >/dev/null
"$sweep" --workdir work -c 1,2 -r 1 --json fs.json --csv fs.csv 100 0 4096 0 1024 7 1024 m/f >fs.txt 2>err.txt ||
  fail "the sweep on m/f failed: $(cat fs.txt err.txt)"
[[ $(jq -c '[.device.counters, .device.from_cache, .device.hosts[0].devices[0].name, .device.hosts[0].devices[0].first]' fs.json | sort -u) == "[true,true,\"$(basename "$fsdev")\",true]" ]] ||
  fail "the buffered runs' device view: $(jq -c .device fs.json)"
grep -qxF "reads at 1 and 2 copies were served from the system's cache, not the device: the device read less than half the bytes the copies read (the rows are marked from_cache)" fs.txt ||
  fail "no line of the cache under the table: $(cat fs.txt)"
tail -n +2 fs.csv | while IFS= read -r row; do
  [[ $row == *,yes ]] || fail "a cached run's row is not marked: $row"
done || exit 1

# tmpfs: no block device under it.
mount -t tmpfs -o size=40M ravelor-test t || fail "cannot mount tmpfs"
mounts+=("$scratch/t")
"$sweep" --workdir work -c 1 -r 1 --json t.json --csv t.csv 70 0 4096 0 256 7 100 t/f >t.txt 2>err.txt ||
  fail "the sweep on tmpfs failed: $(cat t.txt err.txt)"
grep -qxF "no device counters for $scratch/t/f (no block device under it: tmpfs, FUSE, NFS; or Windows)" t.txt ||
  fail "no line of the device counters under the table: $(cat t.txt)"
[[ $(jq -c '[.device.counters, .device.util_pct, .device.hosts[0].uncounted]' t.json) == "[false,null,[\"$scratch/t/f\"]]" ]] ||
  fail "the tmpfs run's device view: $(jq -c .device t.json)"
[[ $(tail -n 1 t.csv) == *,,,,,,,,, ]] || fail "the tmpfs run's row has device figures: $(tail -n 1 t.csv)"
passed=1
echo "passed"
