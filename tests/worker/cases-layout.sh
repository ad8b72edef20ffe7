# Worker cases: layout. Sourced by run.sh, whose helpers they use.

# What a folder holds besides the programs and the runs' output.
left_in() {
  (cd "$1" && ls -A | grep -Ev '^(ravelor|plomet)\.exe$|^(out|err)$' || true)
}

# session_of <pid>: the processes of the session <pid> leads: a driver
# started by setsid and its copies, also under Wine, whose copies are not
# the driver's children.
session_of() { ps -o pid= -s "$1" || true; }

# hold_layout <bytes> <driver args...>: starts the driver in a process
# group of its own, as a terminal would, and stops the group (SIGSTOP)
# once a process of it has written <bytes>; sets $drv. The shell starts
# background commands with SIGINT ignored; a terminal's do not. A layout
# that was done by then, or a run that had ended (a busy machine may look
# late), is run again, so that the group surely stands part way.
hold_layout() {
  local at=$1 name=${*: -1} try
  shift
  for ((try = 0; try < 5; try++)); do
    setsid env --default-signal=INT "${run[@]}" ./ravelor.exe "$@" >out 2>err &
    drv=$!
    local copies=() c i hit=0
    for ((i = 0; i < 3000 && !hit; i++)); do
      read -ra copies <<<"$(session_of $drv | tr '\n' ' ')" || true
      for c in "${copies[@]}"; do (($(written_by "$c") >= at)) && hit=1; done
      ((hit)) || running $drv || break
      ((hit)) || sleep 0.01
    done
    if ((hit)); then
      kill -STOP -- -$drv
      [[ -e $name ]] || return 0
    elif running $drv; then
      kill -KILL -- -$drv
      fail "no process wrote $at bytes"
    fi
    kill -KILL -- -$drv 2>/dev/null
    wait $drv || true
    await "the layout done too soon gone" eval '[[ -z $(session_of $drv) ]]'
    rm -f -- "$name"
  done
  fail "every layout was done, or the run over, before it could be stopped"
}

# stop_layout <signal> <bytes> <driver args...>: holds the layout once a
# process of it has written <bytes> (hold_layout), sends the signal to the
# group and waits until the driver and its copies have gone.
stop_layout() {
  local sig=$1 i
  shift
  hold_layout "$@"
  kill -"$sig" -- -$drv
  [[ $sig == KILL ]] || kill -CONT -- -$drv
  wait $drv || true
  for ((i = 0; i < 3000; i++)); do
    [[ -z $(session_of $drv) ]] && return
    sleep 0.01
  done
  fail "still running after SIG$sig: $(ps -o pid,stat,args -s $drv)"
}

# late_layout: the copies of the last run said that the layout took past
# the start allowance, and nothing else: on a slow or busy machine the
# layout itself may outlast it, the copies then say so and do nothing, and
# the layout is kept.
late_layout() {
  [[ -s err ]] &&
    ! grep -qvE "^plomet.exe: (laying out|waiting for the layout of) .* took [0-9.]+ s, [0-9.]+ s past the 3 s start allowance; no operation done; run again to measure \(the layout is kept for the next run\)$" err
}

# A layout stopped part way, by Ctrl-C (SIGINT to the whole run) or by
# SIGKILL, leaves neither the final name nor a temporary one where the
# file system has unnamed files; a rerun lays the file out whole.
case_layout_stopped() {
  local sig=$1 mib=256
  stop_layout "$sig" $((32 << 20)) 100 0 1048576 0 $mib 7 1 2 big.img
  # Wine's server closes a dead process's handles, and so deletes its
  # files marked to go on close, a moment after the process has gone.
  if [[ -n $emu ]]; then
    local i=0
    while [[ -n $(left_in .) ]] && ((i++ < 200)); do sleep 0.05; done
  fi
  [[ ! -e big.img ]] || fail "SIG$sig: the final name is there, $(stat -c %s big.img) bytes"
  [[ -z $(left_in .) ]] || fail "SIG$sig: left behind: $(left_in .)"
  driver 100 0 1048576 0 $mib 7 1 2 big.img
  # A layout past the start allowance is not what this case is about: the
  # layout must be whole all the same.
  ((status == 0)) || late_layout || fail "rerun: status $status"
  [[ $(stat -c %s big.img) == $((mib << 20)) ]] || fail "rerun: size $(stat -c %s big.img)"
  (($(stat -c '%b * %B' big.img) >= mib << 20)) || fail "rerun: sparse"
  pass
}

# On FAT the layout is under a temporary name. Ctrl-C (SIGINT to the whole
# run) removes it on the way out; SIGKILL can leave it (no handler runs),
# never the final name, and the next layout in the folder removes it and
# lays the file out whole.
case_layout_stopped_fat() {
  local sig=$1
  fat_at fat 96
  stop_layout "$sig" $((4 << 20)) 100 0 1048576 0 48 7 1 2 fat/big.img
  [[ ! -e fat/big.img ]] || fail "SIG$sig: the final name is there, $(stat -c %s fat/big.img) bytes"
  local left
  left=$(ls -A fat)
  if [[ $sig == KILL ]]; then
    [[ -z $left || $left =~ ^\.plomet-[0-9]+\.tmp$ ]] || fail "left behind: $left"
  else
    [[ -z $left ]] || fail "SIG$sig: left behind: $left"
  fi
  driver 100 0 1048576 0 48 7 1 2 fat/big.img
  # FAT through FUSE is slow to lay out on a busy machine: past the start
  # allowance the copies say so, and the layout is whole all the same.
  ((status == 0)) || late_layout || fail "rerun: status $status"
  [[ $(ls -A fat) == big.img ]] || fail "after the rerun: $(ls -A fat | tr '\n' ' ')"
  [[ $(stat -c %s fat/big.img) == $((48 << 20)) ]] || fail "rerun: size $(stat -c %s fat/big.img)"
  pass
}

# FAT (no hard links, no unnamed files, no allocation ahead): 4 copies lay
# out one file, with a long name too, the bytes the same seed lays out
# elsewhere, and nothing else is left there.
case_layout_fat() {
  fat_at fat 64
  local long
  long=$(printf 'f%.0s' {1..242}).img
  driver 100 100 4096 0 2048 7 50 4 fat/x.img "fat/$long"
  ((status == 0)) || fail "4 copies: status $status"
  want_line 4
  [[ ! -s err ]] || fail "standard error not empty"
  driver 100 0 4096 0 2048 7 10 1 here.img
  ((status == 0)) || fail "one copy here: status $status"
  cmp -s fat/x.img here.img || fail "FAT holds other bytes than a layout here"
  cmp -s "fat/$long" here.img || fail "the long name holds other bytes"
  [[ $(ls -A fat | sort) == $(printf '%s\n' "$long" x.img | sort) ]] || fail "left in FAT: $(ls -A fat)"
  pass
}

# On FAT a layout takes its name by a claim, an empty file made there
# first. Another program that writes into the claim the moment it is made
# (the shim preloaded into the copy plays it) keeps its bytes: the layout
# is not renamed over them, its temporary is gone, and the copy, finding
# the file too short, says so.
case_layout_claim_fat() {
  local shim=$1 theirs="another program's bytes"
  fat_at fat 64
  local asan="${ASAN_OPTIONS:-}:verify_asan_link_order=0"
  ASAN_OPTIONS=$asan LD_PRELOAD=$shim CLAIM_PATH=fat/x.img CLAIM_TEXT=$theirs driver 100 0 4096 0 16 7 1 1 fat/x.img
  [[ $(cat fat/x.img) == "$theirs" ]] || fail "the claim's bytes were replaced: $(head -c 64 fat/x.img | od -c | head -2)"
  [[ $(ls -A fat) == x.img ]] || fail "left in FAT: $(ls -A fat)"
  ((status == 1)) || fail "status $status"
  grep -q "^plomet.exe: fat/x.img: end_blk x blksz is 65536 bytes, but it holds only ${#theirs}; " err ||
    fail "message: $(cat err)"
  pass
}

# Names up to the longest a file system takes are laid out: the temporary
# name is not made from them. Windows' paths (the programs use its ANSI
# calls) are at most 259 characters in all: there the names go in the
# top folder of a drive the test maps to the scratch folder.
case_layout_long_name() {
  local at=
  if [[ -n $emu ]]; then
    local drive=${WINEPREFIX:-~/.wine}/dosdevices/s:
    [[ ! -e $drive ]] || fail "drive S: is mapped"
    ln -s "$scratch" "$drive"
    outside+=("$drive")
    at='S:\'
  fi
  local len
  for len in 246 255; do
    local name
    name=$(printf 'n%.0s' $(seq $((len - 4)))).img
    driver 100 0 4096 0 64 7 10 4 "$at$name"
    ((status == 0)) || fail "$len bytes: status $status"
    [[ $(stat -c %s "$name") == $((64 * 4096)) ]] || fail "$len bytes: size"
    rm -- "$name"
  done
  [[ -z $(left_in .) ]] || fail "left behind: $(left_in .)"
  pass
}

# Two layouts at once on one file system with room for one: the room is
# taken before it is counted, so exactly one is laid out, the other says
# there is no room and leaves nothing, and the file system keeps its spare
# room. Two folders, so that neither waits its turn behind the other.
case_layout_race() {
  need_root
  mount_at "$scratch/small" -t tmpfs -o size=1024m tmpfs
  mkdir small/a small/b
  local blocks=$((520 << 8)) # 520 MiB of 4 KiB
  "${run[@]}" ./ravelor.exe 100 0 4096 0 $blocks 7 1 1 small/a/x.img >out.a 2>err.a &
  local pa=$!
  "${run[@]}" ./ravelor.exe 100 0 4096 0 $blocks 7 1 1 small/b/x.img >out.b 2>err.b &
  local pb=$! sa=0 sb=0 st=0
  wait $pa || sa=$?
  wait $pb || sb=$?
  cat err.a err.b >err
  # One says no room; the other lays its file out whole, though a slow
  # machine may make it too late to measure (said, and the layout kept).
  local lost won
  if grep -q "small/a/x.img: no room" err; then lost=a won=b; else lost=b won=a; fi
  grep -q "small/$lost/x.img: no room to lay out $((blocks * 4096)) bytes: the file system has [0-9]* free and keeps [0-9]* spare$" err ||
    fail "statuses $sa and $sb: no layout said no room"
  ! grep -q "small/$won/x.img: no room" err || fail "both said no room"
  if [[ $won == a ]]; then st=$sa; else st=$sb; fi
  if ((st)); then
    grep -q "^plomet.exe: laying out small/$won/x.img took .*(the layout is kept for the next run)$" err ||
      fail "the layout of $won failed: status $st"
  fi
  [[ $(stat -c %s small/$won/x.img) == $((blocks * 4096)) ]] || fail "the layout of $won is not whole"
  [[ -z $(ls -A small/$lost) ]] || fail "left in $lost: $(ls -A small/$lost)"
  local avail
  avail=$(df -B1 --output=avail small | tail -1)
  ((avail >= (1024 - 520 - 1) << 20)) || fail "the file system is left with $avail bytes"
  pass
}

# A folder on the file system of /dev, here a bind mount of it, is the
# device namespace: nothing is made there. /dev/shm still holds files.
case_layout_dev_bind() {
  need_root
  mkdir devs
  mount_at "$scratch/devs" --bind /dev
  local ghost=ravelor-layout-test-$$.img
  [[ ! -e /dev/$ghost ]] || fail "/dev/$ghost is there already"
  # Should it be made after all, it goes with the scratch folder.
  outside+=("/dev/$ghost")
  driver 50 0 4096 0 16 7 10 1 "devs/$ghost"
  ((status == 1)) || fail "status $status"
  grep -q "^plomet.exe: devs/$ghost: no such device$" err || fail "message"
  [[ ! -e /dev/$ghost ]] || fail "made in /dev"
  local shm
  shm=$(mktemp -d /dev/shm/ravelor-layout-test.XXXXXX)
  outside+=("$shm")
  driver 50 0 4096 0 16 7 10 1 "$shm/x.img"
  ((status == 0)) || fail "/dev/shm: status $status"
  [[ $(stat -c %s "$shm/x.img") == 65536 ]] || fail "/dev/shm: size"
  pass
}

# A file that exists is used once no other program holds an exclusive lock
# on it: one that makes the file whole under its lock, once both copies
# wait for it, keeps them waiting, so that they see all of it.
case_layout_locked() {
  : >made.img
  mkfifo go
  flock -x made.img -c 'read -r _ <go; head -c 1048576 /dev/zero >made.img' &
  local holder=$!
  await "the lock taken" eval '! flock -n -s made.img true'
  ./ravelor.exe 100 0 4096 0 256 7 10 2 made.img >out 2>err &
  local pid=$!
  drivers+=("$pid")
  await "both copies waiting for the lock" lock_waiters 2 "$pid"
  echo >go
  wait $holder
  status=0
  wait $pid || status=$?
  drivers=()
  ((status == 0)) || fail "status $status"
  want_line 2
  pass
}

# Another program makes the file under its final name while the layout is
# under way: the layout is never put over it, and the run uses that file
# as it uses any file it finds, with the same checks (here its size). The
# copy laying out is stopped part way (SIGSTOP), the file made with other
# bytes, whole or short, and the copy let go on (SIGCONT). On FAT through
# FUSE the layout has a temporary name, on tmpfs none.
case_layout_taken() {
  local fs=$1 size=$2 mib at
  case $fs in
    fat)
      fat_at "$scratch/d" 160
      mib=48 at=$((4 << 20))
      ;;
    tmpfs)
      need_root
      mount_at "$scratch/d" -t tmpfs -o size=600m tmpfs
      mib=256 at=$((16 << 20))
      ;;
  esac
  # The whole run is held, not only the copy laying out: its sibling
  # waits for the layout's lock all the same.
  hold_layout $at 100 0 1048576 0 $mib 7 1 2 d/x.img
  drivers+=("$drv")
  if [[ $size == whole ]]; then pattern d/x.img $((mib << 20)); else pattern d/x.img 100000; fi
  local made
  made=$(sha256sum <d/x.img)
  kill -CONT -- -$drv
  status=0
  wait "$drv" || status=$?
  unix_text
  [[ $(sha256sum <d/x.img) == "$made" ]] || fail "the file made meanwhile was replaced"
  [[ $(left_in d) == x.img ]] || fail "left: $(left_in d)"
  if [[ $size == whole ]]; then
    # A copy whose setup outlasted the start allowance says so and does
    # nothing, which is not what this case is about.
    if ((status != 0)); then
      [[ -s err ]] && ! grep -qvE "^plomet.exe: .* s past the 3 s start allowance; no operation done; run again to measure( \(the layout is kept for the next run\))?$" err ||
        fail "status $status"
    else
      want_line 2
    fi
  else
    ((status == 1)) || fail "status $status"
    want_failed 2
    [[ $(grep -c "^plomet.exe: d/x.img: end_blk x blksz is $((mib << 20)) bytes, but it holds only 100000; " err) == 2 ]] ||
      fail "message"
  fi
  pass
}
