#!/usr/bin/env bash
# matrix_refusals.sh SWEEP STANDIN SCRATCH: a matrix the sweep refuses is
# refused in one line on standard error, status 2, before any I/O: the
# device file written before is as it was (its bytes and its time), a
# missing one is not laid out, the CSV and JSON lines an earlier sweep
# left are untouched byte for byte, no chart is drawn and no run's folder
# made. Then a block size of no whole sectors of a loop device of 4096-byte
# ones, which direct I/O cannot take: refused the same way, nothing written
# to the device. Loop devices need root and losetup; without them the rest
# passes and then it exits 77 (ctest: skipped), unless RAVELOR_NO_SKIP=1
# makes the skip a failure. The loop device goes on every way out.
set -uo pipefail
sweep=$1 standin=$2 scratch=$3
# shellcheck source=SCRIPTDIR/../support/skip.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/skip.sh"
# shellcheck source=SCRIPTDIR/../support/loop.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/loop.sh"

loop=
failed=0
cleanup() {
  [[ -n $loop ]] && detach_loop "$loop"
  cd /
  if ((failed)); then echo "(scratch folder kept: $scratch)" >&2; else rm -rf "$scratch"; fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

detach_stale "$scratch"
rm -rf "$scratch"
mkdir -p "$scratch/work" "$scratch/plots"
cd "$scratch"
head -c 1M /dev/urandom >x.img
# The files of an earlier sweep, which a refused one must leave as they are.
STANDIN=rec "$sweep" --workdir work --plomet "$standin" -c 1,2 -r 1 --csv out.csv --json out.jsonl \
  70 100 4096 0 256 7 10 x.img >/dev/null 2>err.txt || { fail "the earlier sweep: $(cat err.txt)"; exit 1; }
# What is looked at afterwards: the bytes, and the time to the nanosecond.
state() { stat -c '%n %s %y' "$@" && sha256sum "$@"; }
before=$(state x.img out.csv out.jsonl)

# refused SAID OPTION...: the sweep of OPTION... on x.img and the missing
# new.img says SAID, its one line, and leaves everything as it was.
refused() {
  local said=$1 st
  shift
  # A matrix not refused would run for hours: bounded, so that the test says so.
  timeout 60 "$sweep" --workdir work --csv out.csv --json out.jsonl --plot plots/c "$@" >out.txt 2>err.txt
  st=$?
  local what="$*"
  [[ $st == 2 ]] || fail "$what: status $st, not 2"
  [[ $(cat err.txt) == "ravelor-sweep: $said" && $(wc -l <err.txt) == 1 ]] ||
    fail "$what: said $(cat err.txt), not ravelor-sweep: $said"
  [[ ! -s out.txt ]] || fail "$what: printed $(head -c 300 out.txt)"
  [[ $(state x.img out.csv out.jsonl) == "$before" ]] || fail "$what: the device or the files changed"
  [[ ! -e new.img ]] || { fail "$what: laid out new.img"; rm -f new.img; }
  [[ -z $(ls -A work) && -z $(ls -A plots) ]] || fail "$what: made $(ls -A work plots)"
}

# The real worker, which would lay out new.img and write x.img had a run
# begun: blksz 4096, blocks 0 to 256 (1 MiB).
w=(70 100 4096 0 256 7 10 x.img new.img)
w255=(70 100 4096 0 255 7 10 x.img new.img)
bad_size="is not a block size: bytes, or a number with k, m or g for KiB, MiB or GiB"
rows=(
  # Empty lists, and empty items of a list.
  "--bs '': '' $bad_size|--bs="
  "--bs '4k,': '' $bad_size|--bs|4k,"
  "--read '': '' is not a read percentage from 0 to 100|--read="
  "--rand '0,,5': '' is not a random percentage from 0 to 100|--rand|0,,5"
  # Values given twice, as typed or in other words.
  "--read '0,0': read percentage 0 is given twice|--read|0,0"
  "--rand '50,100,50': random percentage 50 is given twice|--rand|50,100,50"
  "--bs '4k,4096': '4096' is block size '4k' again (4096 bytes)|--bs|4k,4096"
  "--bs '1m,1024K': '1024K' is block size '1m' again (1048576 bytes)|--bs|1m,1024K"
  # Out of the driver's range.
  "--read '101': '101' is not a read percentage from 0 to 100|--read|101"
  "--rand '-1': '-1' is not a random percentage from 0 to 100|--rand|-1"
  "--bs '0': '0' is not a block size: a block is at least 1 byte|--bs|0"
  "--bs '4k,2g': '2g' is larger than the driver takes: a block size is at most 2147483647 bytes|--bs|4k,2g"
  "--bs '4x': '4x' $bad_size|--bs|4x"
)
for r in "${rows[@]}"; do
  IFS='|' read -r -a f <<<"$r"
  refused "${f[0]}" "${f[@]:1}" -c 1 -r 1 "${w[@]}"
done

# A region of blocks of 4096 bytes that some size of the list does not
# cover in whole blocks: 255 blocks of 4096 bytes are no whole blocks of 8k.
refused "blocks 0 to 255 of 4096 bytes (bytes 0 to 1044480) are not whole blocks of block size 8192" \
  --bs 4k,8k -c 1 -r 1 "${w255[@]}"
refused "blocks 0 to 255 of 4096 bytes (bytes 0 to 1044480) are not whole blocks of block size 1048576" \
  --bs 512,1m -c 1 -r 1 "${w255[@]}"
# With --verify, a size whose blocks are not whole sectors of the stamps,
# though the region is whole blocks of it (192 blocks of 4096 bytes are
# 1024 of 768), and the workload's own blksz where no list replaces it.
refused "--verify checks whole sectors of 512 bytes: block size 768 of --bs is not a multiple of 512" \
  --verify --bs 4k,768 -c 1 -r 1 70 100 4096 0 192 7 10 x.img new.img
refused "--verify checks whole sectors of 512 bytes: blksz 1000 is not a multiple of 512" \
  --verify -c 1 -r 1 70 100 1000 0 256 7 10 x.img new.img
# Charts into a folder that is not there, found before the runs rather
# than after them.
refused "--plot nowhere/c: no folder $PWD/nowhere for the charts' files" --plot nowhere/c -c 1 -r 1 "${w[@]}"
# More than 10000 runs without --yes: how many, and with --seconds how
# long at the least. 2 sizes x 11 mixes x 3 shares x 9 counts x 51 repeats.
big=(--bs 4k,8k --read 0,10,20,30,40,50,60,70,80,90,100 --rand 0,50,100 -c 1-254 -r 51)
refused "the matrix is 30294 runs; more than 10000 runs are started only with --yes" "${big[@]}" "${w[@]}"
refused "the matrix is 30294 runs, of 5 s and a warm-up each: more than 42 h 4 min; more than 10000 runs are started only with --yes" \
  "${big[@]}" --seconds 5 "${w[@]}"
# --yes does not stand in for a list's own check.
refused "--read '0,0': read percentage 0 is given twice" --yes --read 0,0 "${w[@]}"

# Under direct I/O a block is whole logical sectors: 3k is none of a
# device of 4096-byte ones, though the region is whole blocks of it.
if [[ $(id -u) != 0 ]] || ! command -v losetup >/dev/null; then
  ((failed)) && exit 1
  skip "loop devices need root and losetup"
fi
truncate -s 1M loop.img
loop=$(losetup -f --show --sector-size 4096 loop.img) || { loop=; ((failed)) && exit 1; skip "cannot attach a loop device"; }
udevadm settle 2>/dev/null
dev=$(basename "$loop")
writes() { awk '{print $5, $7}' "/sys/block/$dev/stat"; }
loop_before=$(writes; sha256sum <"$loop")
"$sweep" --workdir work --csv out.csv --json out.jsonl --plot plots/c --bs 4k,3k -c 1 -r 1 \
  70 100 4096 0 12 7 10 "$loop" >out.txt 2>err.txt
st=$?
[[ $st == 2 ]] || fail "--bs 3k on $loop: status $st, not 2"
said=$(cat err.txt)
[[ $(wc -l <err.txt) == 1 && $said == "ravelor-sweep: "*3072*"$loop"* ]] ||
  fail "--bs 3k on $loop: said $said, not one line naming 3072 and $loop"
[[ $said == *4096* ]] || fail "--bs 3k on $loop: said $said, not its sectors of 4096 bytes"
[[ ! -s out.txt ]] || fail "--bs 3k on $loop: printed $(head -c 300 out.txt)"
[[ $(writes; sha256sum <"$loop") == "$loop_before" ]] || fail "--bs 3k on $loop: the device was written"
[[ $(state x.img out.csv out.jsonl) == "$before" ]] || fail "--bs 3k on $loop: the files changed"
[[ -z $(ls -A work) && -z $(ls -A plots) ]] || fail "--bs 3k on $loop: made $(ls -A work plots)"
exit $failed
