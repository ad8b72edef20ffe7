# Worker cases: transfers. Sourced by run.sh, whose helpers they use.

# No two writes carry the same data, so that storage which de-duplicates
# cannot absorb them: one copy writing each block of the range once, in
# turn, leaves no two blocks alike.
case_writes_differ() {
  local bs=4096 n=64
  truncate -s $((bs * n)) img
  driver 0 0 $bs 0 $n 7 $n 1 img
  ((status == 0)) || fail "status $status"
  want_line 1
  local distinct
  distinct=$(split -b $bs --filter=sha256sum img | sort -u | wc -l)
  [[ $distinct == "$n" ]] || fail "$distinct distinct blocks of $n"
  pass
}

# A transfer that comes back short is carried on from where it stopped: a
# file cut to half a block short of its range while the copy waits for
# the start gives the read of its last block 2048 bytes, then the end of
# the file.
case_short_read() {
  local bs=4096
  pattern img $((16 * bs))
  driver 100 0 $bs 0 16 7 100 1 img &
  local pid=$!
  in_wait "$pid" 1
  truncate -s $((15 * bs + bs / 2)) img
  wait "$pid" || true
  want_failed 1
  grep -qx "plomet.exe: img: read at offset $((15 * bs)) stopped after $((bs / 2)) bytes: end of the device" err ||
    fail "message"
  pass
}

# A file system that refuses direct I/O (ramfs) is used buffered, and each
# copy says so once.
case_no_direct() {
  need_root
  mount_at "$scratch/ram" -t ramfs ramfs
  pattern ram/img $((64 * 4096))
  local before
  before=$(sha256sum <ram/img)
  driver 30 50 4096 0 64 7 100 2 ram/img
  ((status == 0)) || fail "status $status"
  want_line 2
  [[ $(grep -cx "plomet.exe: ram/img: the file system refuses direct I/O; using buffered I/O" err) == 2 &&
    $(lines err) == 2 ]] || fail "want that line from each copy, and nothing else"
  [[ $(sha256sum <ram/img) != "$before" ]] || fail "nothing was written"
  pass
}

# Each copy's record says how its transfers reached each device: direct
# where the file system has direct I/O and blksz lines up, buffered on
# ramfs (no direct I/O) and where blksz is not a multiple of the file
# system's alignment, in the workload's order.
case_transfers_recorded() {
  need_root
  mount_at "$scratch/ram" -t ramfs ramfs
  pattern ram/img $((64 * 4096))
  pattern x.img $((64 * 4096))
  local bs want
  for bs in 4096 1000; do
    want="ok x.img=direct ram/img=buffered:no_direct"
    ((bs == 4096)) || want="ok x.img=buffered:unaligned ram/img=buffered:no_direct"
    rm -rf recs && mkdir recs
    PLOMET_RECORDS=recs driver 30 50 $bs 0 64 7 100 2 x.img ram/img
    ((status == 0)) || fail "blksz $bs: status $status"
    "$recdump" --io recs >recs.txt || fail "recdump: $(cat recs.txt)"
    [[ $(grep -cx "$want" recs.txt) == 2 && $(lines recs.txt) == 2 ]] ||
      fail "blksz $bs: want '$want' from each copy: $(cat recs.txt)"
  done
  pass
}
