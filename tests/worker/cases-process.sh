# Worker cases: process. Sourced by run.sh, whose helpers they use.

# A standard descriptor closed on the driver is never taken by a copy's
# device, so no message lands in the file: it changes only inside the
# range, all of it, and no copy fails. (With its standard output closed
# the driver cannot print its line, and what it makes of that is its own.)
case_std_closed() {
  local fd=$1
  # On a tmpfs, which refuses direct I/O: the file is opened buffered from
  # the first, where a message written to it would surely land.
  local shm
  shm=$(mktemp -d -p /dev/shm ravelor-std.XXXXXX)
  trap 'rm -rf "$shm"; cleanup' EXIT
  ln -s "$shm" shm
  local img=shm/pre.img
  pattern $img 800000
  # A busy machine may make a copy's setup outlast the start allowance; it
  # then says so and does nothing, which is not what this case is about:
  # run again. With standard error closed that line goes nowhere, and any
  # failure is run again; a fault fails every time.
  local try late="^plomet.exe: setting up took [0-9.]+ s, [0-9.]+ s past the 3 s start allowance; no operation done; run again to measure$"
  for ((try = 0; try < 5; try++)); do
    status=0
    rm -f out err
    case $fd in
      0) "${run[@]}" ./ravelor.exe 0 100 1000 100 200 7 1000 4 $img <&- >out 2>err || status=$? ;;
      1) "${run[@]}" ./ravelor.exe 0 100 1000 100 200 7 1000 4 $img 2>err >&- || status=$? ;;
      2) "${run[@]}" ./ravelor.exe 0 100 1000 100 200 7 1000 4 $img >out 2>&- || status=$? ;;
    esac
    touch out err
    unix_text
    if ((fd == 2)); then ((status != 0)) || break; else grep -Eq "$late" err || break; fi
  done
  if ((fd != 1)); then
    ((status == 0)) || fail "fd $fd closed: status $status"
    want_line 4
  fi
  # Buffered: one line each, and nothing else.
  ! grep -v "^plomet.exe: $img: .*; using buffered I/O$" err || fail "fd $fd closed: a copy failed"
  check_range $img 1000 100 200 800
  pass
}

# moved <dev> <counters>: the device's counters are no longer these.
moved() { [[ $(stat_of "$1") != "$2" ]]; }

# A driver that ends mid-run takes its copies with it: none is left, and
# the device sees no more operations.
case_driver_killed() {
  need_root
  local sig=$1
  truncate -s 8M backing.img
  attach backing.img
  ./ravelor.exe 30 100 4096 0 2048 7 2000000000 4 "$loop" >out 2>err &
  local pid=$!
  drivers+=("$pid")
  local kids=() k
  in_wait $$ 4
  read -ra kids <<<"$(children_of $pid)"
  ((${#kids[@]} == 4)) || fail "the driver started ${#kids[@]} copies of 4"
  local before
  before=$(stat_of "$loop")
  await "the copies at work" moved "$loop" "$before"
  kill -"$sig" "$pid"
  wait "$pid" || true
  drivers=()
  for k in "${kids[@]}"; do
    # Ended with their driver: their 2000000000 operations would take
    # longer than any wait.
    await "copy $k ended with SIG$sig to the driver" gone "$k"
  done
  quiet "$loop"
  pass
}

# A copy that gets the file's lock only after the start allowance, held by
# another program, does no I/O and says why; the driver fails the run. Once
# the lock is free a run measures. The file is on an ext4 of the case's
# own loop device, whose counters show any I/O (direct, so none is hidden
# in the page cache).
case_lock_late() {
  need_root
  command -v flock >/dev/null || fail "flock missing"
  truncate -s 64M fs.img
  attach fs.img
  mkfs.ext4 -q -E lazy_itable_init=0,lazy_journal_init=0 "$loop"
  local fs=$scratch/fs
  mount_at "$fs" -o noatime "$loop"
  pattern "$fs/img" $((4096 * 1024))
  # Held here, and closed for the driver so that no copy inherits it.
  local lock
  exec {lock}<"$fs/img"
  flock -x "$lock"
  sync -f "$fs/img"
  quiet "$loop"
  local before after
  before=($(stat_of "$loop"))
  ./ravelor.exe 30 100 4096 0 1024 7 100 2 "$fs/img" >out 2>err {lock}<&- &
  local pid=$!
  drivers+=("$pid")
  await "both copies waiting for the lock" lock_waiters 2 "$pid"
  sleep 3.5 # past the start allowance, which began before they waited
  exec {lock}<&-
  status=0
  wait "$pid" || status=$?
  drivers=()
  after=($(stat_of "$loop"))
  ((status == 1)) || fail "status $status"
  want_failed 2
  local why="^plomet.exe: waiting for the lock on $fs/img took [0-9.]+ s, [0-9.]+ s past the 3 s start allowance; no operation done; run again to measure$"
  [[ $(grep -Ec "$why" err) == 2 ]] || fail "message"
  # Sectors, not requests: the journal may send a flush, which counts as a
  # write of nothing.
  ((after[0] == before[0] && after[1] == before[1] && after[3] == before[3])) ||
    fail "the device saw I/O: ${before[*]} -> ${after[*]}"
  driver 30 100 4096 0 1024 7 100 2 "$fs/img"
  ((status == 0)) || fail "the run after: status $status"
  want_line 2
  pass
}

# A layout that ends past the start allowance is kept whole, but no copy
# measures; the next run does. The copies are held up in the layout's
# first step, their turn at the folder's lock, which the case holds (a
# layout of another file there would hold it as long).
case_layout_late() {
  local bs=4096 n=$((256 * 256)) # 256 MiB
  local turn
  exec {turn}<.
  flock -x "$turn"
  ./ravelor.exe 100 100 $bs 0 $n 7 100 2 big.img >out 2>err {turn}<&- &
  local pid=$!
  drivers+=("$pid")
  await "both copies waiting for their turn" lock_waiters 2 "$pid"
  sleep 3.5 # past the start allowance, which began before they waited
  exec {turn}<&-
  status=0
  wait "$pid" || status=$?
  drivers=()
  ((status == 1)) || fail "status $status"
  want_failed 2
  grep -Eq "^plomet.exe: laying out big.img took [0-9.]+ s, [0-9.]+ s past the 3 s start allowance; no operation done; run again to measure" err ||
    fail "message"
  [[ $(stat -c %s big.img) == $((bs * n)) ]] || fail "the layout was not kept: $(stat -c %s big.img) bytes"
  local sum
  sum=$(sha256sum big.img)
  driver 100 100 $bs 0 $n 7 100 2 big.img
  ((status == 0)) || fail "the next run: status $status"
  want_line 2
  [[ $(sha256sum big.img) == "$sum" ]] || fail "the next run laid it out again"
  pass
}

# A copy run by hand from a program that began long before it counts the
# allowance from its own start, and works.
case_by_hand() {
  pattern img 65536
  status=0
  bash -c 'sleep 3.5; "$@"; exit $?' _ "${run[@]}" ./plomet.exe 0 100 4096 0 16 7 100 img >out 2>err || status=$?
  ((status == 0)) || fail "status $status"
  [[ ! -s err ]] || fail "standard error not empty"
  pass
}

# The copies count from the driver's first copy: a copy started more than
# the allowance after it is refused as started late, with no I/O. (The
# driver here is a shell under the driver's name, its first child a sleep.)
case_started_late() {
  pattern img 65536
  local before
  before=$(sha256sum img)
  mkdir fake
  cp "$(command -v bash)" fake/ravelor.exe
  status=0
  # The first child lasts until the copy is done, however long a busy
  # machine takes to start it; the copy is started at least 3.5 s after.
  fake/ravelor.exe -c 'sleep 600 & first=$!; sleep 3.5; ./plomet.exe 0 100 4096 0 16 7 100 img; st=$?; kill $first; exit $st' >out 2>err ||
    status=$?
  ((status == 1)) || fail "status $status"
  grep -Eq "^plomet.exe: started (0\.[4-9][0-9]|[1-9][0-9.]*) s past the 3 s start allowance: more copies than could be started in it; no operation done$" err ||
    fail "message"
  [[ $(sha256sum img) == "$before" ]] || fail "the copy wrote"
  pass
}

# The copies tell each other their starts on a board in /dev/shm that the
# first of them makes, named after their driver: no run leaves it behind,
# neither one that ends nor one whose driver is killed during the wait.
case_board() {
  pattern img 65536
  board_of() { compgen -G "/dev/shm/plomet-start-$1-*" >/dev/null; }
  local pid kids k
  ./ravelor.exe 0 100 4096 0 16 7 100 4 img >out 2>err &
  pid=$!
  drivers+=("$pid")
  await "the board of driver $pid" board_of "$pid"
  wait "$pid" || fail "the run failed"
  drivers=()
  ! board_of "$pid" || fail "the board outlived the run: $(ls /dev/shm/plomet-start-"$pid"-*)"
  ./ravelor.exe 0 100 4096 0 16 7 100 4 img >out 2>err &
  pid=$!
  drivers+=("$pid")
  await "the board of driver $pid" board_of "$pid"
  read -ra kids <<<"$(children_of "$pid")"
  kill -KILL "$pid"
  wait "$pid" || true
  drivers=()
  for k in "${kids[@]}"; do await "copy $k ended with its driver" gone "$k"; done
  ! board_of "$pid" || fail "the board outlived the killed run: $(ls /dev/shm/plomet-start-"$pid"-*)"
  pass
}

# private_shm <tmpfs options>: a mount namespace of the case's own, held by
# a sleep until the case ends, where /dev/shm is a new tmpfs, so that no
# real run's board is seen or touched there; the driver runs in it, and
# in_shm <command...> runs a command in it.
private_shm() {
  unshare -m --propagation private sh -c 'mount -t tmpfs -o "$1" tmpfs /dev/shm && exec sleep 300' _ "$1" &
  shm_ns=$!
  holders+=("$shm_ns")
  guard_traps
  # The sleep once the mount is made.
  await "the private /dev/shm" is_sleep "$shm_ns"
  run=(nsenter -t "$shm_ns" -m --wd="$scratch")
}
in_shm() { nsenter -t "$shm_ns" -m --wd="$scratch" "$@"; }
is_sleep() { [[ $(cat /proc/"$1"/comm 2>/dev/null) == sleep ]]; }

# pid_space <pid>: what names the process's PID namespace in a board's name
# as the process would name it, seeing the /proc given (<levels>: the
# fields of NSpid there): the namespace's inode, and how far up /proc's
# namespace is where it is not the process's own.
pid_space() {
  local ino levels
  ino=$(stat -L -c %i /proc/"$1"/ns/pid)
  levels=$2
  if ((levels > 1)); then echo "$ino.$((levels - 1))"; else echo "$ino"; fi
}

# A board of a run in another PID namespace (/dev/shm is shared between
# them: containers with the host's IPC, CI sandboxes) names its driver by
# an id that here is another process's or none's: a run here leaves it,
# while it removes a board of its own namespace whose driver has gone. The
# driver there is stood in for by a sleep, as a board names its driver by
# its id and start alone.
case_board_apart() {
  need_root
  pattern img 65536
  private_shm size=1m
  # Its sleep is killed with the unshare that waits for it.
  nsenter -t "$shm_ns" -m --wd="$scratch" unshare -p -f --kill-child --mount-proc sleep 300 &
  local ns=$! kid
  holders+=("$ns")
  first_sleep() {
    read -r kid _ <<<"$(children_of "$ns")"
    [[ -n $kid ]] && is_sleep "$kid"
  }
  await "the sleep in a PID namespace of its own" first_sleep
  local nspid ticks apart here dead
  read -ra nspid <<<"$(sed -n 's/^NSpid:\t//p' /proc/"$kid"/status)"
  ticks=$(sed 's/.*) //' /proc/"$kid"/stat | cut -d' ' -f20)
  # Seen there with a /proc of its own: pid 1.
  apart="plomet-start-${nspid[-1]}-$ticks-$(pid_space "$kid" 1)"
  read -ra nspid <<<"$(sed -n 's/^NSpid:\t//p' /proc/self/status)"
  here=$(pid_space self ${#nspid[@]})
  dead="plomet-start-999999999-$ticks-$here"
  in_shm sh -c 'umask 077 && : >"/dev/shm/$1" && : >"/dev/shm/$2"' _ "$apart" "$dead"
  driver 0 100 4096 0 16 7 100 2 img
  ((status == 0)) || fail "status $status"
  want_line 2
  [[ $(in_shm ls /dev/shm) == "$apart" ]] ||
    fail "want only the other namespace's board left: $(in_shm ls /dev/shm | tr '\n' ' ')"
  pass
}

# With no room left in /dev/shm the copies could not have the board's page
# and died of SIGBUS touching it. The run is measured all the same,
# counted from what /proc tells of the driver's first copy, the copy that
# made the board says so in one line, and no board is left.
case_board_full() {
  need_root
  pattern img 65536
  private_shm size=64k
  in_shm sh -c 'dd if=/dev/zero of=/dev/shm/fill bs=4k status=none 2>/dev/null; true'
  [[ $(in_shm df --output=avail /dev/shm | tail -1) -eq 0 ]] || fail "/dev/shm is not full"
  driver 0 100 4096 0 16 7 100 4 img
  ((status == 0)) || fail "status $status"
  want_line 4
  [[ $(lines err) == 1 ]] &&
    grep -qxF "plomet.exe: the start board in /dev/shm cannot have its page (No space left on device): the copies count from the driver's first copy's start in clock ticks, up to 10 ms late" err ||
    fail "want one line on standard error"
  [[ $(in_shm ls /dev/shm) == fill ]] || fail "left in /dev/shm: $(in_shm ls /dev/shm | tr '\n' ' ')"
  pass
}

# A copy allocates only the buffers its workload uses: one block at read%
# 100 or 0, two in between; a block it cannot have is named with its size.
case_buffers() {
  command -v /usr/bin/time >/dev/null || fail "/usr/bin/time missing (package time)"
  local bs=$((32 << 20)) pct
  head -c $bs /dev/urandom >img
  local -A kb
  for pct in 100 0 50; do
    status=0
    /usr/bin/time -f %M -o rss ./plomet.exe "$pct" 0 $bs 0 1 7 1 img >out 2>err || status=$?
    ((status == 0)) || fail "read% $pct: status $status"
    kb[$pct]=$(tail -1 rss)
  done
  # Blocks are zeroed when allocated, so each one is resident: a mixed
  # workload holds one block more than either of the others.
  local k=$((bs / 1024)) d0=$((kb[0] - kb[100])) d50=$((kb[50] - kb[100]))
  ((d0 * 4 < k && d0 * 4 > -k && d50 * 4 > 3 * k && d50 * 4 < 5 * k)) ||
    fail "resident KiB at read% 100, 0, 50: ${kb[100]} ${kb[0]} ${kb[50]}; a block is $k"
  # The sanitizers' runtime reserves more address space than any limit
  # that would show this.
  if [[ -z ${ASAN_OPTIONS:-} ]]; then
    status=0
    (ulimit -v $((bs / 1024)) && exec ./plomet.exe 100 0 $bs 0 1 7 1 img) >out 2>err || status=$?
    ((status == 1)) || fail "no memory: status $status"
    grep -q "^plomet.exe: no memory for a read buffer of $bs bytes: " err || fail "no memory: message"
  fi
  pass
}
