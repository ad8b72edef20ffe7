# Worker cases: guard. Sourced by run.sh, whose helpers they use.
#
# A write workload on a device or file that something else uses is refused
# at setup, by every copy, before any I/O: the kernel's counters of the
# devices watched and the checksums of the images stay as they were.

# Undone before run.sh's own cleanup (which detaches the loop devices):
# device maps removed, swap areas switched off, processes holding a mount
# namespace killed.
maps=()
swaps=()
holders=()
guard_cleanup() {
  set +e
  for p in "${holders[@]}"; do kill -KILL "$p" && wait "$p"; done 2>/dev/null
  for m in "${maps[@]}"; do dmsetup remove --retry "$m"; done
  for s in "${swaps[@]}"; do swapoff "$s"; done
  cleanup
}
guard_traps() { trap guard_cleanup EXIT; }

# mounted_apart <mount point> <mount arguments>: a mount made in a mount
# namespace of its own, which a sleep holds (the last of $holders) until
# the case ends; returns once that namespace has it.
mounted_apart() {
  local at=$1
  shift
  unshare -m --propagation private sh -c 'mount "$@" && exec sleep 300' _ "$@" &
  holders+=($!)
  guard_traps
  local i
  for ((i = 0; i < 300; i++)); do
    grep -qF " $at " /proc/"${holders[-1]}"/mountinfo 2>/dev/null && return 0
    sleep 0.1
  done
  fail "the mount at $at in a namespace of its own did not come"
}

# ext4 with everything written at mkfs time, so a mount of it has nothing
# left to do later.
mkext4() { mkfs.ext4 -q -F -E lazy_itable_init=0,lazy_journal_init=0 "$@"; }

# rewrite <image>: its bytes written back over themselves. mkfs leaves the
# room it zeroes, and its holes, unwritten, and the worker refuses to read
# a range of a file that holds nothing written.
rewrite() { dd if="$1" of="$1" bs=1M conv=notrunc status=none; }

# partitioned <file> <sfdisk lines>: sets $loop to a new loop device on the
# file, with its partitions' devices (this kernel does not parse the table
# itself; partx reads it).
partitioned() {
  command -v sfdisk >/dev/null || fail "sfdisk missing (scripts/install-deps)"
  printf '%s\n' "$2" | sfdisk -q "$1"
  attach "$1"
  partx -a "$loop"
  wait_node "${loop}p1"
}

wait_node() {
  local i
  for ((i = 0; i < 300; i++)); do [[ -b $1 ]] && return; sleep 0.1; done
  fail "no device $1"
}

# refused <dev> <why> <image> <watched devices...>: two copies of a write
# workload on <dev> both say "<dev>: will not write: <why>" and fail, and
# neither the watched devices' counters nor the image's checksum change.
refused() {
  local dev=$1 why=$2 img=$3 w
  shift 3
  local sum before=() after=()
  quiet "$@"
  sum=$(sha256sum <"$img")
  for w; do before+=("$(stat_of "$w")"); done
  driver 30 50 4096 0 1024 7 100 2 "$dev"
  for w; do after+=("$(stat_of "$w")"); done
  ((status == 1)) || fail "status $status"
  want_failed 2
  [[ $(grep -cxF "plomet.exe: $dev: will not write: $why" err) == 2 ]] ||
    fail "want from both copies: $dev: will not write: $why"
  local i=0 b a
  for w; do
    # Reads, and sectors written: a flush the journal sends is a write of
    # nothing.
    read -ra b <<<"${before[i]}"
    read -ra a <<<"${after[i]}"
    [[ ${a[0]} == "${b[0]}" && ${a[1]} == "${b[1]}" && ${a[3]} == "${b[3]}" ]] ||
      fail "I/O reached ${w#/dev/}: counters ${before[i]}, then ${after[i]}"
    i=$((i + 1))
  done
  [[ $(sha256sum <"$img") == "$sum" ]] || fail "$img changed"
}

# allowed <read%> <copies> <dev>: the workload runs and succeeds.
allowed() {
  driver "$1" 50 4096 0 1024 7 100 "$2" "$3"
  ((status == 0)) || fail "$3: status $status"
  want_line "$2"
  [[ ! -s err ]] || fail "$3: standard error not empty"
}

freeze() {
  fsfreeze -f "$1"
  frozen+=("$1")
}

busy_why="in use by the system or another program (it cannot be opened exclusively: Device or resource busy)"

# A partition added inside a whole device that holds a mounted file system
# shares its blocks: writing it would change the file system.
case_guard_part_of_mounted() {
  need_root
  truncate -s 32M disk.img
  attach disk.img
  local whole=$loop
  mkext4 "$whole"
  mount_at "$scratch/mnt" "$whole"
  freeze "$scratch/mnt"
  addpart "$whole" 1 2048 16384
  wait_node "${whole}p1"
  refused "${whole}p1" "its whole disk ${whole#/dev/} is mounted at $scratch/mnt" disk.img "$whole" "${whole}p1"
  pass
}

# The file behind a mounted loop device is that file system's blocks, and
# so is a second loop device on the same file; a loop device attached to
# the file but not in use does not stand in the way.
case_guard_backing() {
  need_root
  local how=$1
  truncate -s 32M disk.img
  mkext4 disk.img
  rewrite disk.img
  if [[ $how == unused ]]; then
    attach disk.img
    local first=$loop
    attach disk.img
    attach "$loop" # and one on that
    allowed 30 2 disk.img
    allowed 30 2 "$first"
    allowed 30 2 "${loops[1]}"
    pass
  fi
  mount_at "$scratch/mnt" -o loop disk.img
  local used
  used=$(findmnt -no SOURCE "$scratch/mnt")
  [[ -b $used ]] || fail "no loop device for the mount"
  freeze "$scratch/mnt"
  if [[ $how == file ]]; then
    refused disk.img "backs ${used#/dev/}, which is mounted at $scratch/mnt" disk.img "$used"
  else
    attach disk.img
    refused "$loop" "its backing file backs ${used#/dev/}, which is mounted at $scratch/mnt" disk.img "$used" "$loop"
  fi
  # Reads are never refused.
  allowed 100 2 disk.img
  pass
}

# A loop device built on another block device writes that device's data:
# refused while the device below it is in use, and the device below while
# the loop device is.
case_guard_backing_device() {
  need_root
  local mounted=$1
  truncate -s 32M disk.img
  attach disk.img
  local lower=$loop
  attach "$lower"
  local upper=$loop
  if [[ $mounted == lower ]]; then
    mkext4 "$lower"
    mount_at "$scratch/mnt" "$lower"
    freeze "$scratch/mnt"
    refused "$upper" "its backing device ${lower#/dev/}, which is mounted at $scratch/mnt" disk.img "$lower" "$upper"
  else
    mkext4 "$upper"
    mount_at "$scratch/mnt" "$upper"
    freeze "$scratch/mnt"
    refused "$lower" "backs ${upper#/dev/}, which is mounted at $scratch/mnt" disk.img "$lower" "$upper"
  fi
  pass
}

# A mount made in a mount namespace of its own shows in no table this
# process can read; the kernel's exclusive open still sees it. Read-only
# without a journal replay, so the mount itself writes nothing.
case_guard_other_namespace() {
  need_root
  truncate -s 32M disk.img
  attach disk.img
  mkext4 "$loop"
  mkdir -p "$scratch/mnt"
  mounted_apart "$scratch/mnt" -o ro,noload "$loop" "$scratch/mnt"
  ! grep -q "$scratch/mnt" /proc/self/mountinfo || fail "the mount is seen here"
  refused "$loop" "$busy_why" disk.img "$loop"
  pass
}

# A mount through a node that has since been removed (as with /dev/root)
# is still found, by its device number.
case_guard_node_removed() {
  need_root
  truncate -s 32M disk.img
  attach disk.img
  mkext4 "$loop"
  mknod "$scratch/node" b $((0x$(stat -c %t "$loop"))) $((0x$(stat -c %T "$loop")))
  mount_at "$scratch/mnt" "$scratch/node"
  rm "$scratch/node"
  freeze "$scratch/mnt"
  refused "$loop" "mounted at $scratch/mnt" disk.img "$loop"
  pass
}

# The external journal of a mounted ext4: claimed by the file system, in
# no mount table.
case_guard_journal() {
  need_root
  truncate -s 16M journal.img
  truncate -s 32M disk.img
  attach journal.img
  local journal=$loop
  attach disk.img
  mkfs.ext4 -q -F -b 4096 -O journal_dev "$journal"
  mkext4 -b 4096 -J device="$journal" "$loop"
  mount_at "$scratch/mnt" "$loop"
  freeze "$scratch/mnt"
  refused "$journal" "$busy_why" journal.img "$journal" "$loop"
  pass
}

# A read-only loop device, and a file whose mode has no write bit, are
# refused at setup: at once, not after waiting for the start.
case_guard_read_only() {
  need_root
  local what=$1 dev watch
  pattern disk.img $((4 << 20))
  if [[ $what == loop ]]; then
    attach -r disk.img
    dev=$loop watch=$loop
  else
    attach disk.img # only to watch: nothing may read the file through it either
    chmod 0444 disk.img
    dev=disk.img watch=$loop
  fi
  command -v strace >/dev/null || fail "strace missing (scripts/install-deps --tests)"
  # Their sleeps traced: a copy that waits for the start moment sleeps
  # until it on the boot time clock, by an absolute deadline.
  run=(strace -ff -qq -o naps -e 'trace=execve,clock_nanosleep')
  refused "$dev" "is read-only" disk.img "$watch"
  run=()
  local copies
  copies=$(copies_in naps)
  [[ $(wc -w <<<"$copies") == 2 ]] || fail "the trace shows $(wc -w <<<"$copies") copies of 2"
  # shellcheck disable=SC2086
  ! grep -H 'clock_nanosleep(CLOCK_BOOTTIME, TIMER_ABSTIME' $copies || fail "the copies waited for the start"
  pass
}

# A file whose mode has a write bit for its group only, or for others
# only, is not read-only: root writes it, as root may. One with none at
# all is (guard_read_only_file).
case_guard_write_bits() {
  need_root
  local mode
  for mode in 0464 0446; do
    pattern disk.img $((4 << 20))
    chmod "$mode" disk.img
    allowed 0 2 disk.img
  done
  pass
}

# A device mounted while the copies wait for the start: they see it just
# before their first operation and do none. Mounted read-only without a
# journal replay, so that no write at all may reach the device. <which>:
# "self", the device written; "sibling", a second loop device on the same
# backing file, attached before the run.
case_guard_mounted_in_wait() {
  need_root
  local which=$1 target
  truncate -s 32M disk.img
  attach disk.img
  local dev=$loop
  mkext4 "$dev"
  target=$dev
  if [[ $which == sibling ]]; then
    attach disk.img
    target=$loop
  fi
  local sum before after
  quiet "$dev"
  sum=$(sha256sum <disk.img)
  before=($(stat_of "$dev"))
  driver 0 50 4096 0 1024 7 100 2 "$dev" &
  local pid=$!
  sleep 1
  in_wait "$pid" 2
  # Held in their wait while the mount is made, so that however long it
  # takes they look only after it.
  local kids
  read -ra kids <<<"$(copies_of "$pid" | tr '\n' ' ')"
  kill -STOP "${kids[@]}" || fail "the copies were gone before the mount"
  mkdir -p "$scratch/mnt"
  local mounted=0
  mount -o ro,noload "$target" "$scratch/mnt" && mounted=1
  kill -CONT "${kids[@]}"
  if ((mounted)); then
    mounts+=("$scratch/mnt")
    wait $pid || true
    want_failed 2
    local why="mounted at $scratch/mnt" busy=
    [[ $which == self ]] || why="its backing file backs ${target#/dev/}, which is $why"
    # A copy that looks while the mount is still under way finds the device
    # claimed before the mount table lists it.
    [[ $which == self ]] && busy=$busy_why
    local lead="plomet.exe: $dev: will not write: came into use during the start allowance: "
    [[ $(grep -cxF -e "$lead$why" ${busy:+-e "$lead$busy"} err) == 2 ]] || fail "message"
    echo "the copies refused the device mounted during their wait"
  else
    wait $pid || true
    echo "the kernel refused the mount while the copies held the device"
  fi
  after=($(stat_of "$dev"))
  ((after[2] == before[2])) || fail "$((after[2] - before[2])) writes reached the device"
  [[ $(sha256sum <disk.img) == "$sum" ]] || fail "the image changed"
  pass
}

# small_swap <device or file>: makes it a swap area of the smallest size
# the kernel takes, 10 pages at its start, and switches it on; sets $page.
# It may be the only swap the machine has: under memory pressure the
# kernel writes and reads its own pages there while the copies run.
small_swap() {
  page=$(getconf PAGESIZE)
  mkswap -q "$1" $((10 * page / 1024))
  swapon -p 0 "$1"
  swaps+=("$(realpath -s "$1")")
  guard_traps
}

# swap_refused <dev> <image>: two copies of a write workload on the swap
# area <dev> (whose bytes <image> holds) both say that it is in use as swap and fail. The kernel's own
# swapping moves the counters of the device under it and changes the
# area's pages, so neither tells what the copies did. Their system calls
# do (traced: no data moved on <dev>), and so does the rest of it, where
# almost all of the workload's range lies; the header page is the
# kernel's to read, never to write.
swap_refused() {
  local dev=$1 img=$2 sum
  outside() { { head -c "$page" "$img"; tail -c +$((10 * page + 1)) "$img"; } | sha256sum; }
  sum=$(outside)
  traced trace "$moves" 30 50 4096 0 1024 7 100 2 "$dev"
  ((status == 1)) || fail "status $status"
  want_failed 2
  [[ $(grep -cxF "plomet.exe: $dev: will not write: in use as swap" err) == 2 ]] ||
    fail "want from both copies: $dev: will not write: in use as swap"
  untouched trace "$dev" 2
  [[ $(outside) == "$sum" ]] || fail "$img changed outside the swap area's pages"
}

# Swap has no mount point.
case_guard_swap() {
  need_root
  truncate -s 32M swap.img
  attach swap.img
  small_swap "$loop"
  swap_refused "$loop" swap.img
  pass
}

# A device that device mapper or RAID builds on (a linear map over it) is
# named by its holder. A kernel built without device mapper, with no
# modules to load it from, cannot make one: there the holder is stood in
# for by all the guard reads of it, an entry in the device's holders folder
# in sysfs, bound over that folder in a mount namespace of the case's own,
# where the copies run. Nothing else holds the device then, so a guard
# that misses the entry lets the writes through.
case_guard_holder() {
  need_root
  truncate -s 32M disk.img
  attach disk.img
  if ! dmsetup version >/dev/null 2>&1 && command -v modprobe >/dev/null; then
    modprobe dm-mod 2>/dev/null || true
  fi
  if dmsetup version >/dev/null 2>&1; then
    local name=ravelor-test-$$ held
    guard_traps
    dmsetup create --noudevsync "$name" --table "0 $((32 << 11)) linear $loop 0"
    maps+=("$name")
    held=$(dmsetup info -c --noheadings -o blkdevname "$name")
    refused "$loop" "in use by $held" disk.img "$loop"
    pass
  fi
  command -v dmsetup >/dev/null || fail "dmsetup missing (scripts/install-deps --tests)"
  if [[ -e /proc/config.gz ]] && zgrep -qE '^CONFIG_BLK_DEV_DM=(y|m)$' /proc/config.gz; then
    fail "the kernel has device mapper, but dmsetup cannot reach it (modprobe dm-mod)"
  fi
  echo "NOTE: this kernel has no device mapper; its holder is stood in for in sysfs"
  local sys
  sys=$(realpath /sys/class/block/"${loop#/dev/}")
  mkdir held
  ln -s ../../dm-99 held/dm-99
  mounted_apart "$sys/holders" --bind "$scratch/held" "$sys/holders"
  [[ -z $(ls -A "$sys/holders") ]] || fail "the device has a holder here"
  run=(nsenter -t "${holders[0]}" -m --wd="$scratch")
  refused "$loop" "in use by dm-99" disk.img "$loop"
  pass
}

# Writes to an unmounted partition are allowed while another partition of
# the same disk is mounted; that file system is left as it was.
case_guard_part_beside_mounted() {
  need_root
  truncate -s 48M disk.img
  partitioned disk.img $'start=2048, size=40960\nstart=43008, size=40960'
  wait_node "${loop}p2"
  mkext4 "${loop}p1"
  mount_at "$scratch/mnt" "${loop}p1"
  freeze "$scratch/mnt"
  local sum before after
  quiet "${loop}p1"
  sum=$(dd if=disk.img bs=512 skip=2048 count=40960 status=none | sha256sum)
  before=($(stat_of "${loop}p1"))
  allowed 30 2 "${loop}p2"
  after=($(stat_of "${loop}p1"))
  # A sync(2) elsewhere may send the mounted partition a flush, which moves
  # no data: written sectors are what tells.
  ((after[3] == before[3])) || fail "writes reached the mounted partition: counters ${before[*]}, then ${after[*]}"
  [[ $(dd if=disk.img bs=512 skip=2048 count=40960 status=none | sha256sum) == "$sum" ]] ||
    fail "the mounted partition changed"
  # The whole disk, holding the mounted partition, is refused.
  refused "$loop" "its partition ${loop#/dev/}p1 is mounted at $scratch/mnt" disk.img "$loop"
  pass
}

# Reads of a mounted device, of its partition's whole disk and of a mounted
# loop device's backing file are allowed.
case_guard_reads_mounted() {
  need_root
  truncate -s 32M disk.img
  partitioned disk.img 'start=2048, type=83'
  mkext4 "${loop}p1"
  rewrite disk.img
  mount_at "$scratch/mnt" "${loop}p1"
  allowed 100 2 "${loop}p1"
  allowed 100 2 "$loop"
  allowed 100 2 disk.img
  pass
}

# Many copies on one idle device probe it at the same moment, each several
# times (the device given four times), all on one processor so that a copy
# holding the exclusive open for its instant is the likelier preempted:
# none refuses another. <on>: "loop", a loop device; "file", a file, where
# each copy also looks through every process's open files, its siblings'
# among them, and for locks, and the first lays the file out while the
# others wait on its lock.
case_guard_many_copies() {
  local n=$1 on=$2 cpu
  if [[ $on == loop ]]; then
    need_root
    truncate -s 16M disk.img
    attach disk.img
  else
    loop=disk.img
  fi
  cpu=$(taskset -pc $$ | sed 's/.*: //; s/[-,].*//')
  status=0
  taskset -c "$cpu" ./ravelor.exe 30 50 4096 0 1024 7 20 "$n" "$loop" "$loop" "$loop" "$loop" >out 2>err ||
    status=$?
  # On a slow build so many copies on one processor may take longer to set
  # up than the start allowance: those say so and do no I/O, which is not
  # what this is about. No copy may refuse the device.
  ! grep -q "will not write" err || fail "a copy refused: $(grep -m1 "will not write" err)"
  if grep -v "past the 3 s start allowance" err | grep -q .; then fail "standard error"; fi
  [[ -s err ]] || ((status == 0)) || fail "status $status"
  grep -Eq "^    $n"$'\t' out || fail "no result line"
  pass
}

# A loop device attached in a mount namespace of its own names its backing
# file by a path that only that namespace has: there the image is bound
# over a folder whose file of the same name here is another one. A second
# loop device, attached here to the image by its own path, shares its data
# all the same. <mounted>: which of the two is mounted, "apart" or "here";
# the other is written.
case_guard_backing_apart() {
  need_root
  local mounted=$1
  mkdir real priv
  truncate -s 32M real/disk.img priv/disk.img
  mkext4 real/disk.img
  unshare -m --propagation private sh -c '
    mount --bind "$1/real" "$1/priv" && losetup -f --show "$1/priv/disk.img" >"$1/apart.tmp" &&
      mv "$1/apart.tmp" "$1/apart" && exec sleep 60' _ "$scratch" &
  holders+=($!)
  guard_traps
  local i
  for ((i = 0; i < 100; i++)); do [[ -s apart ]] && break; sleep 0.1; done
  [[ -s apart ]] || fail "no loop device from the namespace apart"
  local apart
  apart=$(<apart)
  loops+=("$apart")
  [[ $(<"/sys/class/block/${apart#/dev/}/loop/backing_file") == "$scratch/priv/disk.img" ]] ||
    fail "$apart is not named by the path apart"
  attach real/disk.img
  local used=$apart other=$loop
  [[ $mounted == apart ]] || used=$loop other=$apart
  mount_at "$scratch/mnt" "$used"
  freeze "$scratch/mnt"
  refused "$other" "its backing file backs ${used#/dev/}, which is mounted at $scratch/mnt" real/disk.img "$used" "$other"
  pass
}

# The kernel may refuse to open a disk for writing while a partition of it
# is mounted, with "Operation not permitted", which names no cause (it
# does so for the machine's own disk): the guard asks first, so that a
# refused device is never opened for writing at all.
case_guard_before_open() {
  need_root
  command -v strace >/dev/null || fail "strace missing (scripts/install-deps --tests)"
  truncate -s 32M disk.img
  partitioned disk.img 'start=2048, type=83'
  mkext4 "${loop}p1"
  mount_at "$scratch/mnt" "${loop}p1"
  freeze "$scratch/mnt"
  # LeakSanitizer cannot work under ptrace: off for a traced run.
  run=(env "ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0" strace -f -qq -e trace=open,openat -o opens)
  refused "$loop" "its partition ${loop#/dev/}p1 is mounted at $scratch/mnt" disk.img "$loop" "${loop}p1"
  grep -qF "\"$loop\"" opens || fail "the copies' opens were not traced"
  ! grep -E "\"$loop\", O_RDWR" opens || fail "$loop was opened for writing"
  pass
}

# A swap file: the kernel refuses writes to it only at the first one ("Text
# file busy"); the guard finds it in /proc/swaps at setup. The file lies in
# an ext4 image on a loop device.
case_guard_swap_file() {
  need_root
  truncate -s 64M disk.img
  attach disk.img
  mkext4 "$loop"
  mount_at "$scratch/mnt" -o noatime "$loop"
  dd if=/dev/zero of=mnt/swap.file bs=1M count=16 status=none
  chmod 0600 mnt/swap.file
  # Not frozen: a write to a frozen file system waits before the kernel
  # looks for swap.
  small_swap mnt/swap.file
  swap_refused mnt/swap.file mnt/swap.file
  pass
}

# hold_lock <kind> <file>: a program of the case's own holds a lock of
# <kind> on all of <file> until the case ends; returns once it does. Sets
# $holder, and $held, what the guard says of it. <kind>: "posix", fcntl's
# write lock, which the process owns; "read", its read (shared) lock;
# "ofd", one owned by the open file, as QEMU locks its images; "flock", a
# shared flock, as flock -s takes; "lease", a read lease, as Samba's oplocks and
# the NFS server's delegations are, which an open for writing breaks: the
# holder then notes it in lease.broken and gives the lease up, which lets
# that open through.
hold_lock() {
  python3 -c '
import fcntl, os, signal, struct, sys
kind, path, note = sys.argv[1:]
fd = os.open(path, os.O_RDONLY if kind == "lease" else os.O_RDWR)
if kind == "lease":
    def broken(*_):
        open(note + ".broken", "w").close()
        fcntl.fcntl(fd, fcntl.F_SETLEASE, fcntl.F_UNLCK)
    signal.signal(signal.SIGIO, broken)
    fcntl.fcntl(fd, fcntl.F_SETLEASE, fcntl.F_RDLCK)
elif kind == "flock":
    fcntl.flock(fd, fcntl.LOCK_SH)
else:
    lk = struct.pack("hhqqi4x", fcntl.F_RDLCK if kind == "read" else fcntl.F_WRLCK, os.SEEK_SET, 0, 0, 0)
    fcntl.fcntl(fd, fcntl.F_OFD_SETLK if kind == "ofd" else fcntl.F_SETLK, lk)
with open(note + ".tmp", "w") as f:
    f.write("held\n")
os.rename(note + ".tmp", note)
while True:
    signal.pause()' "$1" "$2" "$scratch/$1" &
  holder=$!
  holders+=("$holder")
  guard_traps
  await "the $1 lock" test -s "$1"
  if [[ $1 == lease ]]; then
    held="under a lease held by python3 (pid $holder), which opening it for writing would break"
  else
    held="locked by python3 (pid $holder)"
  fi
}

# A file another program holds a lock on (a POSIX lock, shared or not, an
# OFD lock, a shared flock) or a lease of is refused, naming the holder;
# a lease before the open that would break it. The copies' own locks never
# refuse each other (the layout of a missing file and their instant's
# shared flock as they wait for another program's exclusive one:
# guard_many_copies on a file). <when>: "before" the run, or "wait", taken
# while the copies wait for the start, when they look again (no lease can
# be had of a file open for writing).
case_guard_locked() {
  local kind=$1 when=$2
  # Written, so that nothing but the lock stands in the way.
  pattern disk.img $((4 << 20))
  if [[ $when == before ]]; then
    hold_lock "$kind" disk.img
    refused disk.img "$held" disk.img
    [[ ! -e $kind.broken ]] || fail "the lease was broken"
    pass
  fi
  local sum
  sum=$(sha256sum <disk.img)
  driver 0 50 4096 0 1024 7 100 2 disk.img &
  local pid=$!
  in_wait "$pid" 2
  hold_lock "$kind" disk.img
  wait $pid || true
  want_failed 2
  [[ $(grep -cxF "plomet.exe: disk.img: will not write: came into use during the start allowance: $held" err) == 2 ]] ||
    fail "message"
  [[ $(sha256sum <disk.img) == "$sum" ]] || fail "the file changed"
  pass
}

# A copy's shared flock, which it holds for an instant as it waits for
# another program's exclusive one, is the run's own: a sibling that sees
# it does not refuse the file, however long the instant lasts. Here it
# lasts, made so: one copy (A), started by this shell as the driver starts
# its copies, stops itself before it becomes plomet.exe, is traced from
# then on with its flock's release held back, and holds its shared flock
# while its sibling (B) sets up and runs. A is late for its own start, and
# is not what this is about.
case_guard_sibling_flock() {
  command -v strace >/dev/null || fail "strace missing (scripts/install-deps --tests)"
  pattern disk.img $((4 << 20))
  local w=(0 50 4096 0 1024 7 20 disk.img) a
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" bash -c 'kill -STOP $$ && exec "$@"' _ ./plomet.exe "${w[@]}" >a.out 2>a.err &
  a=$!
  holders+=("$a")
  guard_traps
  stopped() { [[ $(sed 's/.*) //' /proc/"$1"/stat 2>/dev/null) == T* ]]; }
  await "copy A stopped" stopped "$a"
  # Its second flock is the release of its first.
  strace -qq -o /dev/null -e trace=flock -e inject=flock:delay_enter=30000000:when=2 -p "$a" &
  local tracer=$!
  holders+=("$tracer")
  await "copy A traced" grep -q "^TracerPid:[[:space:]]*[1-9]" /proc/"$a"/status
  kill -CONT "$a"
  await "copy A's shared flock" grep -q "^[0-9]*: FLOCK  *ADVISORY  *READ  *$a " /proc/locks
  worker "${w[@]}"
  ((status == 0)) || fail "copy B: status $status"
  [[ ! -s err ]] || fail "copy B: standard error not empty"
  grep -q "^[0-9]*: FLOCK  *ADVISORY  *READ  *$a " /proc/locks || fail "copy A let its flock go early"
  # The tracer first: a traced copy's end is told to its parent only once
  # the tracer has seen it.
  kill -KILL "$tracer"
  wait "$tracer" || true
  pass
}

# A regular file that a mounted file system stands on is its blocks,
# though the kernel sees no block device there. <how>: "fuse", an ext4
# image mounted by fuse2fs, which the mount table names only by the
# relative path it was given, but which the FUSE program holds open;
# "source", a file the mount table names as its source by another spelling
# of its path (tmpfs takes any name).
case_guard_fuse() {
  need_root
  local how=$1
  truncate -s 32M disk.img
  mkext4 disk.img
  mkdir -p mnt
  if [[ $how == source ]]; then
    mount_at "$scratch/mnt" -t tmpfs "$scratch/./disk.img"
    refused disk.img "backs the file system mounted at $scratch/mnt" disk.img
    pass
  fi
  command -v fuse2fs fusermount >/dev/null && [[ -c /dev/fuse ]] ||
    fail "fuse2fs or /dev/fuse missing (scripts/install-deps --tests)"
  fuse2fs -f disk.img mnt >/dev/null 2>&1 &
  # Unmounted, it ends by itself.
  local daemon=$!
  fuses+=("$scratch/mnt")
  local i
  for ((i = 0; i < 100; i++)); do
    grep -qF " $scratch/mnt " /proc/self/mountinfo && break
    sleep 0.1
  done
  grep -F " $scratch/mnt " /proc/self/mountinfo | grep -q " - fuse" || fail "fuse2fs did not mount the image"
  # The daemon writes its image itself (its superblock, when it flushes),
  # so the image's bytes do not tell what the copies did; their system
  # calls do.
  local why="open in fuse2fs (pid $daemon), the program of a FUSE file system"
  traced trace "$moves" 30 50 4096 0 1024 7 100 2 disk.img
  ((status == 1)) || fail "status $status"
  want_failed 2
  [[ $(grep -cxF "plomet.exe: disk.img: will not write: $why" err) == 2 ]] ||
    fail "want from both copies: disk.img: will not write: $why"
  untouched trace disk.img 2
  pass
}
