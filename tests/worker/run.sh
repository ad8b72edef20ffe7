#!/usr/bin/env bash
# One case of the worker's tests, run with the built ravelor.exe and
# plomet.exe copied into a scratch folder of its own:
#
#   run.sh <bin-dir> <recdump> <scratch> <emulator> <case> [case args...]
#
# <bin-dir> holds the programs; <recdump> is the test binary the record
# cases read the records with.
# <emulator> runs the programs of a Windows build (wine); "" for a native
# one. Under Wine only the cases on files run, and their output is compared
# with the carriage returns of Windows text mode taken out.
#
# Cases on loop devices need root and losetup; without them they exit 77
# (ctest: skipped), unless RAVELOR_NO_SKIP=1 (CI, which has them all) makes
# every skip a failure. Every loop device and mount a case makes is undone on
# every way out; the scratch folder is removed after a pass and kept after
# a failure.
set -euo pipefail
bin=$1 recdump=$2 scratch=$3 emu=$4 case=$5
shift 5
run=()
[[ -n $emu ]] && run=("$emu")

loops=()
mounts=()
fuses=()
frozen=()
outside=()
# Drivers a case left running in the background: killed first, and their
# copies end with them.
drivers=()
passed=0
cleanup() {
  set +e
  for d in "${drivers[@]}"; do kill -KILL "$d" && wait "$d"; done 2>/dev/null
  for f in "${frozen[@]}"; do fsfreeze -u "$f"; done
  for ((i = ${#fuses[@]} - 1; i >= 0; i--)); do fusermount -u "${fuses[i]}" || fusermount -uz "${fuses[i]}"; done
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount "${mounts[i]}" || umount -l "${mounts[i]}"; done
  # Partitions added by hand outlive the loop device's detach.
  for l in "${loops[@]}"; do partx -d "$l" 2>/dev/null; losetup -d "$l"; done
  for o in "${outside[@]}"; do rm -rf "$o"; done
  cd /
  if ((passed)); then rm -rf "$scratch"; else echo "(scratch folder kept: $scratch)" >&2; fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM

rm -rf "$scratch"
mkdir -p "$scratch"
cp "$bin/ravelor.exe" "$bin/plomet.exe" "$scratch/"
cd "$scratch"

fail() {
  echo "FAIL: $*" >&2
  for f in out err; do [[ -s $f ]] && { echo "--- $f:" >&2; cat "$f" >&2; }; done
  exit 1
}
pass() { passed=1; exit 0; }

# shellcheck source=SCRIPTDIR/../support/skip.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/skip.sh"
# shellcheck source=SCRIPTDIR/../support/golden.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/golden.sh"

need_root() {
  if [[ $(id -u) != 0 ]] || ! losetup -f >/dev/null 2>&1; then
    skip "needs root and a free loop device (losetup -f); runs in CI as root"
  fi
}

# attach [losetup options] <file>: sets $loop to a new loop device on the
# file.
attach() {
  loop=$(losetup -f --show "$@")
  loops+=("$loop")
  # Partitions a former user of the number added by hand may still be there.
  partx -d "$loop" 2>/dev/null || true
}

# mount_at <dir> <mount args...>
mount_at() {
  mkdir -p "$1"
  local dir=$1
  shift
  mount "$@" "$dir"
  mounts+=("$dir")
}

# fat_at <dir> <MiB>: mounts a new FAT image of that size at <dir> through
# FUSE (fusefat: the kernel may have no vfat). As root this must work; a
# developer without FUSE skips (77).
fat_at() {
  if [[ ! -c /dev/fuse ]] || ! command -v fusefat mkfs.vfat fusermount >/dev/null; then
    [[ $(id -u) != 0 ]] || fail "FUSE or fusefat missing (scripts/install-deps --tests)"
    skip "needs /dev/fuse, fusefat and mkfs.vfat; runs in CI as root"
  fi
  truncate -s "$2M" "$1.fat"
  mkfs.vfat "$1.fat" >/dev/null
  mkdir -p "$1"
  fusefat -o rw+ "$1.fat" "$1" >/dev/null
  fuses+=("$1")
}

# stat_of <loop>: the kernel's counters: reads, read sectors, writes,
# written sectors. Merged requests count as the operations they were.
# Flushes, which the kernel also counts as writes, are not: a sync(2)
# anywhere on the machine sends one to every mounted file system's device.
stat_of() {
  local f
  read -ra f </sys/class/block/"${1#/dev/}"/stat
  echo $((f[0] + f[1])) "${f[2]}" $((f[4] + f[5] - ${f[15]:-0})) "${f[6]}"
}

# quiet <devices...>: waits until the devices' counters stand still. The
# kernel counts a request done only after its waiter has been woken, so
# the last I/O of what was set up (mkfs, a mount, a freeze) may still be
# counted after it returned, and be taken for the workload's.
quiet() {
  local i now last=
  for ((i = 0; i < 20; i++)); do
    now=$(for w; do stat_of "$w"; cat /sys/class/block/"${w#/dev/}"/inflight; done)
    [[ $now == "$last" ]] && return
    last=$now
    sleep 0.2
  done
  fail "the devices never went quiet"
}

# children_of <pid>: the processes <pid> has started and not yet reaped.
children_of() { cat /proc/"$1"/task/*/children 2>/dev/null || true; }

# written_by <pid>: the bytes it has written so far; 0 once it has gone.
written_by() {
  local n
  n=$(sed -n 's/^wchar: //p' "/proc/$1/io" 2>/dev/null) || true
  echo "${n:-0}"
}

# await <what> <command...>: polls until the command succeeds. What is
# awaited surely comes, and a busy machine only makes it late: only a
# minute without it fails.
await() {
  local what=$1 i
  shift
  for ((i = 0; i < 1200; i++)); do
    "$@" && return
    sleep 0.05
  done
  fail "$what: not seen in a minute"
}

# copies_of <pid>: the copies of the driver that <pid> (the shell running
# it) started.
copies_of() {
  local d
  for d in $(children_of "$1"); do children_of "$d"; done
}

# sleeping <n> <pids...>: exactly <n> of the processes sleep for a moment.
sleeping() {
  local n=$1 c k=0
  shift
  for c; do grep -q nanosleep /proc/"$c"/wchan 2>/dev/null && k=$((k + 1)); done
  ((k == n))
}

# in_wait <pid> <copies>: waits until the copies of the driver that <pid>
# (the shell running it) started have all done their setup and sleep for
# the start moment, so that what follows happens during their wait. They
# leave it at the end of the start allowance: polled for as long.
in_wait() {
  local i
  for ((i = 0; i < 200; i++)); do
    # shellcheck disable=SC2046
    sleeping "$2" $(copies_of "$1") && return
    sleep 0.02
  done
  fail "the copies were not seen waiting for the start"
}

# at_work <pid> <copies> <seconds>: waits until the copies of the driver
# that <pid> (the shell running it) started are past the start and doing
# their operations: seen in their wait for the start, then out of it.
# Under Wine, whose copies are not the driver's children, it can only
# sleep for <seconds>.
at_work() {
  if [[ -n $emu ]]; then
    sleep "$3"
    return
  fi
  in_wait "$1" "$2"
  local kids
  read -ra kids <<<"$(copies_of "$1" | tr '\n' ' ')"
  ((${#kids[@]} == $2)) || fail "${#kids[@]} copies of $2"
  await "the copies at work" sleeping 0 "${kids[@]}"
}

# running <pid>: the process is there and not a zombie waiting to be reaped
# by whoever adopted it.
running() {
  local st
  st=$(sed 's/.*) //' /proc/"$1"/stat 2>/dev/null) || return 1
  [[ -n $st && ${st%% *} != Z ]]
}
gone() { ! running "$1"; }

# lock_waiters <n> <pid>: exactly <n> children of <pid> wait for a file
# lock (flock) now.
lock_waiters() {
  local c k=0
  for c in $(children_of "$2"); do
    grep -q "^[0-9]*: *-> FLOCK .* $c [0-9a-f:]* " /proc/locks && k=$((k + 1))
  done
  ((k == $1))
}

# pattern <file> <bytes>: a file of the byte 0xA5.
pattern() { head -c "$2" /dev/zero | tr '\0' '\245' >"$1"; }

unix_text() { sed -i 's/\r$//' out err; }

# driver <args...>: runs the driver; sets $status, out, err.
driver() {
  status=0
  "${run[@]}" ./ravelor.exe "$@" >out 2>err || status=$?
  unix_text
}

# worker <args...>: runs one copy directly; sets $status, out, err.
worker() {
  status=0
  "${run[@]}" ./plomet.exe "$@" >out 2>err || status=$?
  unix_text
}

# traced <trace> <syscalls> <driver args...>: the driver run as driver()
# runs it, the system calls named (a strace -e trace= list) of it and of
# its copies written to a file <trace>.<pid> for each process, every file
# descriptor followed by its path in <>. With execve, which tells the
# copies from the driver.
traced() {
  command -v strace >/dev/null || fail "strace missing (scripts/install-deps --tests)"
  local to=$1 calls=$2 keep=("${run[@]}")
  shift 2
  # LeakSanitizer cannot work under ptrace: off for a traced run.
  run=(env "ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0" strace -ff -qq -y -o "$to" -e trace="execve,$calls" "${keep[@]}")
  driver "$@"
  run=("${keep[@]}")
}

# copies_in <trace>: the trace files of the copies a traced run started.
copies_in() { grep -lE '^execve\("[^"]*plomet\.exe".* = 0$' "$1".* || true; }

# The calls that move data to or from a file descriptor, or map it, or
# submit I/O the trace cannot name, and the opens.
# shellcheck disable=SC2034 # used by the cases
moves=read,pread64,readv,preadv,preadv2,write,pwrite64,writev,pwritev,pwritev2,mmap,sendfile,splice,copy_file_range,io_submit,io_uring_setup,open,openat

# untouched <trace> <path> <copies>: a traced run of $moves shows
# <copies> copies, that they opened <path>, and that no process of the run
# moved data to or from it.
untouched() {
  local n io
  n=$(copies_in "$1" | wc -l)
  ((n == $3)) || fail "the trace shows $n copies of $3"
  # shellcheck disable=SC2046
  [[ $(grep -hE '^open(at)?\(' $(copies_in "$1")) == *"\"$2\""* ]] || fail "the opens of $2 were not traced"
  io=$( (grep -hF "<$(realpath -s "$2")>" "$1".* | grep -Ev '^(open|openat|execve)\(';
    grep -hE '^(io_submit|io_uring_setup)\(' "$1".*) || true)
  [[ -z $io ]] || fail "data moved on $2: $(head -3 <<<"$io")"
}

# The result line for n copies, and nothing else on standard output. A
# run that ends within the driver's millisecond of its start allowance
# has an interval of 0, which the driver prints as 0.000 inf inf.
want_line() {
  local f='([0-9]+\.[0-9]{3}|inf)'
  grep -Eq "^    $1"$'\t            '"$f"$'\t '"$f"$'\t   '"$f"'$' out && [[ $(wc -l <out) == 1 ]] ||
    fail "no lone result line for $1 copies"
}

# want_failed <n> [<of>]: the driver's line that <n> of <of> (else <n>)
# copies failed.
want_failed() {
  grep -qx "Error:  $1 of ${2:-$1} copies of plomet.exe failed" out ||
    fail "the driver did not report $1 of ${2:-$1} copies failed"
}

lines() { if [[ -s $1 ]]; then wc -l <"$1"; else echo 0; fi; }

# --- cases

# Asked --help or --version alone, the worker answers on standard output
# with status 0 and does nothing else; with anything beside them, or any
# other spelling, they are a workload's arguments as ever, and refused.
case_answers() {
  local golden
  golden=$(dirname "${BASH_SOURCE[0]}")/golden
  local a
  for a in help version; do
    worker "--$a"
    ((status == 0)) || fail "--$a: status $status"
    [[ ! -s err ]] || fail "--$a: standard error not empty"
    golden "--$a: standard output" "$golden/$a.txt" out || fail "--$a: standard output differs from $golden/$a.txt"
  done
  local -a cases=("-h" "-V" "--Help" "--help --version" "--version x.img" "--help 50 0 4096 0 16 7 10 x.img")
  for c in "${cases[@]}"; do
    local args
    read -ra args <<<"$c"
    worker "${args[@]}"
    ((status == 1)) || fail "$c: status $status"
    grep -Eq "^plomet.exe: ([0-9]+ arguments, want|read% '--help' is not a whole number)" err ||
      fail "$c: not refused as a workload"
    [[ ! -s out ]] || fail "$c: standard output not empty"
  done
  [[ -z $(ls -A | grep -v '^ravelor.exe$\|^plomet.exe$\|^out$\|^err$') ]] || fail "made: $(ls -A)"
  pass
}

# Each bad argument: one line on standard error naming it, status non-zero,
# and nothing made or touched.
case_bad_args() {
  local w=(50 0 4096 0 16 7 10)
  local -a cases=(
    "read%|101 0 4096 0 16 7 10"
    "rand%|50 x 4096 0 16 7 10"
    "blksz|50 0 0 0 16 7 10"
    "blksz|50 0 4k 0 16 7 10"
    "begin_blk|50 0 4096 16 16 7 10"
    "end_blk|50 0 4096 0 -1 7 10"
    "seed|50 0 4096 0 16 4294967296 10"
    "iters|50 0 4096 0 16 7 2147483648"
    "arguments|50 0 4096 0 16 7"
  )
  pattern kept.img 65536
  local before
  before=$(sha256sum kept.img)
  for c in "${cases[@]}"; do
    local name=${c%%|*} args
    read -ra args <<<"${c#*|}"
    local devs=(new.img kept.img)
    [[ $name == arguments ]] && devs=()
    worker "${args[@]}" "${devs[@]}"
    ((status != 0)) || fail "$name: status 0"
    [[ $(lines err) == 1 ]] || fail "$name: want one line on standard error"
    grep -q "^plomet.exe: .*$name" err || fail "$name: the message does not name it"
    [[ ! -s out ]] || fail "$name: standard output not empty"
    [[ ! -e new.img ]] || fail "$name: a file was made"
  done
  [[ $(sha256sum kept.img) == "$before" ]] || fail "a file was changed"
  # A device name that does not exist is never made, nor anything else.
  local ghosts=("/dev/ravelor-test-missing-$$")
  if [[ -n $emu ]]; then
    # A drive letter the test's fresh prefix leaves unmapped, and a disk no
    # machine has.
    [[ ! -e ${WINEPREFIX:-~/.wine}/dosdevices/q: ]] || fail "drive Q: is mapped"
    ghosts=('Q:' '\\.\PhysicalDrive99')
  fi
  local listing
  listing=$(ls -A)
  for ghost in "${ghosts[@]}"; do
    worker "${w[@]}" "$ghost"
    ((status != 0)) && [[ $(lines err) == 1 ]] && grep -qF "$ghost: no such device" err ||
      fail "missing device $ghost"
    [[ $(ls -A) == "$listing" && ! -e $ghost ]] || fail "$ghost: something was made"
  done
  pass
}

# A missing file is laid out once by copies that start together: each sees
# it whole, it is not sparse, no block repeats, and it is the same bytes
# one copy alone lays out from the same seed.
case_layout() {
  local blk=4096 n=256
  driver 100 100 $blk 0 $n 7 50 8 shared.img
  ((status == 0)) || fail "8 copies: status $status"
  want_line 8
  [[ ! -s err ]] || fail "standard error not empty"
  [[ $(stat -c %s shared.img) == $((blk * n)) ]] || fail "size $(stat -c %s shared.img)"
  (($(stat -c '%b * %B' shared.img) >= blk * n)) || fail "sparse: $(stat -c %b shared.img) blocks"
  local distinct
  distinct=$(split -b $blk --filter=sha256sum shared.img | sort -u | wc -l)
  [[ $distinct == "$n" ]] || fail "$distinct distinct blocks of $n"
  driver 100 0 $blk 0 $n 7 10 1 alone.img
  ((status == 0)) || fail "one copy: status $status"
  cmp -s shared.img alone.img || fail "8 copies laid out other bytes than one copy"
  driver 100 0 $blk 0 $n 8 10 1 other.img
  ! cmp -s shared.img other.img || fail "another seed laid out the same bytes"
  local left
  left=$(ls | grep -Ev '^(ravelor|plomet)\.exe$|^(shared|alone|other)\.img$|^(out|err)$' || true)
  [[ -z $left ]] || fail "left behind: $left"
  pass
}

# A file smaller than the workload's range [begin_blk, end_blk) is refused
# with both sizes named and the hint that a layout cut short is to be
# removed, and left as it was. The range ends at end_blk x blksz, however
# few blocks it has.
case_too_small() {
  local begin=$1 end=$2
  pattern small.img 100000
  local before
  before=$(sha256sum small.img)
  driver 50 50 4096 "$begin" "$end" 7 10 2 small.img
  ((status == 1)) || fail "status $status"
  want_failed 2
  [[ $(grep -c "small.img: end_blk x blksz is $((end * 4096)) bytes, but it holds only 100000; if it is a layout that was cut short, remove it and it is laid out again$" err) == 2 ]] ||
    fail "message"
  [[ $(sha256sum small.img) == "$before" ]] || fail "the file was changed"
  pass
}

# A block size direct transfers cannot take is said in one line per copy,
# and the run goes on buffered.
case_buffered() {
  driver 50 50 1000 0 64 7 20 3 odd.img
  ((status == 0)) || fail "status $status"
  want_line 3
  [[ $(lines err) == 3 ]] || fail "want 3 lines on standard error"
  [[ $(grep -c "odd.img: blksz 1000 is not a multiple of its logical block size [0-9]*; using buffered I/O$" err) == 3 ]] ||
    fail "message"
  pass
}

# check_range <image> <blksz> <begin> <end> <blocks>: every block outside
# [begin, end) still holds the pattern, every block inside was written.
check_range() {
  local img=$1 bs=$2 begin=$3 end=$4 n=$5
  pattern want.img $((bs * n))
  cmp -s -n $((bs * begin)) "$img" want.img || fail "a write before block $begin"
  cmp -s -i $((bs * end)) "$img" want.img || fail "a write at or after block $end"
  for ((b = begin; b < end; b++)); do
    ! cmp -s -i $((bs * b)) -n $bs "$img" want.img || fail "block $b inside the range never written"
  done
}

# Writes land only in [begin_blk, end_blk), and in all of it.
case_file_range() {
  pattern img 262144
  driver 0 50 4096 16 48 7 250 4 img
  ((status == 0)) || fail "status $status"
  want_line 4
  check_range img 4096 16 48 64
  pass
}

# Offsets past 4 GiB are 64-bit all the way (a 32-bit build reads and
# writes there too): the writes land in the range at the end of a sparse
# file of 4 GiB + 256 KiB, and none at the same offsets cut to 32 bits,
# which would be at its start. Sequential writes, so that 250 of them
# surely cover all 64 blocks.
case_beyond_4g() {
  local bs=4096 g4=$((1 << 32))
  truncate -s $((g4 + 64 * bs)) big.img
  local begin=$((g4 / bs)) end=$((g4 / bs + 64))
  driver 0 0 $bs $begin $end 7 250 2 big.img
  ((status == 0)) || fail "status $status"
  want_line 2
  cmp -s -n $((64 * bs)) big.img /dev/zero || fail "a write landed at its offset cut to 32 bits"
  local b
  for ((b = 0; b < 64; b++)); do
    ! cmp -s -i $((g4 + b * bs)):0 -n $bs big.img /dev/zero || fail "block $((begin + b)) never written"
  done
  pass
}

# A file cut short under a running copy ends it with the device, the
# offset and the cause; the driver reports the failed copies.
case_truncated() {
  driver 100 0 4096 0 256 7 2000000000 2 cut.img &
  local pid=$!
  at_work "$pid" 2 4 # laid out, and past the start allowance
  truncate -s 0 cut.img
  wait $pid || true
  status=0
  want_failed 2
  [[ $(grep -Ec "^plomet.exe: cut.img: read at offset [0-9]+ stopped after 0 bytes: end of the device$" err) == 2 ]] ||
    fail "message"
  pass
}

# Copies whose driver has gone before the end of the start allowance end
# with it, and do no operation.
case_driver_gone() {
  pattern img 65536
  local before
  before=$(sha256sum img)
  # The driver is killed once its copies wait for the start (under Wine,
  # whose copies are not its children, once it has surely started them).
  driver 0 100 4096 0 16 7 100 2 img &
  local pid=$! kids=() k
  if [[ -n $emu ]]; then
    sleep 1.5
  else
    in_wait "$pid" 2
    read -ra kids <<<"$(copies_of "$pid" | tr '\n' ' ')"
  fi
  kill -KILL "$(children_of "$pid")"
  wait "$pid" || true
  [[ -z $emu ]] || sleep 3 # past the allowance
  for k in "${kids[@]}"; do await "copy $k gone" gone "$k"; done
  [[ $(sha256sum img) == "$before" ]] || fail "a copy wrote"
  pass
}

# The kernel's own counters for the loop device: exactly iters x copies
# operations of blksz each, reads and writes in the proportion asked.
case_loop_counts() {
  need_root
  local read_pct=$1 rand_pct=$2 copies=4 iters=500 bs=4096
  truncate -s 8M backing.img
  attach backing.img
  local before after
  before=($(stat_of "$loop"))
  driver "$read_pct" "$rand_pct" $bs 0 2048 7 $iters $copies "$loop"
  after=($(stat_of "$loop"))
  ((status == 0)) || fail "status $status"
  want_line $copies
  [[ ! -s err ]] || fail "standard error not empty"
  local reads=$((after[0] - before[0])) rsec=$((after[1] - before[1]))
  local writes=$((after[2] - before[2])) wsec=$((after[3] - before[3]))
  local total=$((copies * iters))
  ((reads + writes == total)) || fail "$reads reads + $writes writes, want $total"
  ((rsec == reads * bs / 512 && wsec == writes * bs / 512)) ||
    fail "sectors $rsec read, $wsec written for $reads and $writes operations"
  # Within 6 standard deviations of read% (exact at 0 and 100).
  local want=$((total * read_pct / 100))
  local sd2=$((total * read_pct * (100 - read_pct) / 10000))
  local dev=$((reads - want))
  ((dev * dev <= 36 * sd2)) || fail "$reads reads of $total, want about $want"
  pass
}

# Writes on a device land only in [begin_blk, end_blk), and in all of it.
case_loop_range() {
  need_root
  pattern backing.img 262144
  attach backing.img
  driver 0 50 4096 16 48 7 250 4 "$loop"
  ((status == 0)) || fail "status $status"
  want_line 4
  losetup -d "$loop" && loops=()
  check_range backing.img 4096 16 48 64
  pass
}

# A write workload on a mounted device, or on one whose partition is
# mounted, is refused naming the mount point, before any write; a read
# workload there is allowed.
case_loop_mounted() {
  need_root
  local part=$1 dev
  truncate -s 16M backing.img
  if [[ $part == whole ]]; then
    attach backing.img
    dev=$loop
  else
    command -v sfdisk >/dev/null || fail "sfdisk missing (scripts/install-deps)"
    echo 'start=2048, type=83' | sfdisk -q backing.img
    loop=$(losetup -f --show -P backing.img)
    loops+=("$loop")
    dev=${loop}p1
    for ((i = 0; i < 10; i++)); do [[ -b $dev ]] && break || sleep 0.1; done
    # A kernel without the MBR parser still takes the partition from partx.
    [[ -b $dev ]] || partx -a "$loop"
    for ((i = 0; i < 300; i++)); do [[ -b $dev ]] && break || sleep 0.1; done
    [[ -b $dev ]] || fail "no partition device $dev"
  fi
  mkfs.ext4 -q -E lazy_itable_init=0,lazy_journal_init=0 "$dev"
  # Read-only without a journal replay, so that nothing but the copies can
  # move the device's counters: the file system writes nothing, and a
  # sync(2) elsewhere sends it no flush. A writable one, even frozen, gets
  # one, counted as a flush a moment before the kernel counts the empty
  # write it came in: a reading taken in between, whose flushes are taken
  # out of its writes, is one write short.
  mount_at "$scratch/mnt point" -o ro,noload "$dev"
  local before after
  quiet "$loop"
  before=($(stat_of "$loop"))
  driver 30 50 4096 0 1024 7 100 2 "$loop"
  after=($(stat_of "$loop"))
  ((status == 1)) || fail "status $status"
  want_failed 2
  local why="mounted at $scratch/mnt point"
  [[ $part == whole ]] || why="its partition ${dev#/dev/} is $why"
  [[ $(grep -cF "plomet.exe: $loop: will not write: $why" err) == 2 ]] || fail "message"
  ((after[2] == before[2])) || fail "$((after[2] - before[2])) writes reached the device"
  ((after[0] == before[0])) || fail "$((after[0] - before[0])) reads reached the device"
  driver 100 50 4096 0 1024 7 100 2 "$loop"
  ((status == 0)) || fail "read workload on the mounted device: status $status"
  pass
}

# A device that shrinks under running copies: their next transfer past its
# new end fails, and the driver reports them.
case_loop_shrunk() {
  need_root
  truncate -s 8M backing.img
  attach backing.img
  driver 70 100 4096 0 2048 7 2000000000 2 "$loop" &
  local pid=$!
  at_work "$pid" 2 3.5
  truncate -s 4096 backing.img
  losetup -c "$loop"
  wait $pid || true
  want_failed 2
  [[ $(grep -Ec "^plomet.exe: $loop: (read|write) at offset [0-9]+ (failed: .+|stopped after 0 bytes: end of the device)$" err) == 2 ]] ||
    fail "message"
  pass
}

# A layout that would leave its file system without room is refused, and
# leaves no file.
case_no_room() {
  need_root
  mount_at "$scratch/small" -t tmpfs -o size=20m tmpfs
  driver 50 0 4096 0 2048 7 10 2 small/big.img
  ((status == 1)) || fail "status $status"
  grep -q "small/big.img: no room to lay out 8388608 bytes: the file system has [0-9]* free and keeps [0-9]* spare$" err ||
    fail "message"
  [[ -z $(ls -A small) ]] || fail "left in the file system: $(ls -A small)"
  pass
}

# The cases of each theme live in files of their own beside this one.
for f in "$(dirname "${BASH_SOURCE[0]}")"/cases-*.sh; do
  # shellcheck source=/dev/null
  source "$f"
done

"case_$case" "$@"
