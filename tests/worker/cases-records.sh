# The records copies write where PLOMET_RECORDS names a folder.

# records <folder>: recdump's lines for the folder, in out.
records() {
  "${run[@]}" "$recdump" "$1" | sed 's/\r$//' >recs.txt || fail "recdump: $(cat recs.txt)"
}

# records_time <folder>: recdump's lines of the operations over time and
# the CPU time, in recs.txt.
records_time() {
  "${run[@]}" "$recdump" --time "$1" | sed 's/\r$//' >recs.txt || fail "recdump: $(cat recs.txt)"
}

# The slots of a real run on a file hold its operations, bytes, and their
# latencies' sum and largest, up to the slot of its last operation; its
# copies' CPU time is there, and less than the run's window times the
# copies. At the default width (<ms> "default", not set) and at another.
case_records_slots() {
  local width=100000000 copies=3
  mkdir recs
  if [[ $1 != default ]]; then
    export PLOMET_SLOT_MS=$1
    width=$(($1 * 1000000))
  fi
  PLOMET_RECORDS=recs driver 70 100 4096 0 256 7 3000 $copies x.img
  ((status == 0)) || fail "status $status"
  records_time recs
  [[ $(grep -c . recs.txt) == "$copies" ]] || fail "records: $(cat recs.txt)"
  local line cpu=0 first=-1 last=0 n
  while read -r line; do
    [[ $line =~ ^ok\ v=2\ slot_ns=$width\ slots=([0-9]+)\ last_used=1\ in_slots=([0-9,]+)\ totals=([0-9,]+)\ cpu=([0-9]+),([0-9]+)\ clock=([0-9]+),([0-9]+),([0-9]+)$ ]] ||
      fail "record: $line"
    local m=("${BASH_REMATCH[@]}")
    [[ ${m[2]} == "${m[3]}" ]] || fail "the slots hold ${m[2]}, the record ${m[3]}"
    [[ ${m[3]} == [1-9]* ]] || fail "no operations: $line"
    n=${m[1]}
    ((n >= 1 && n <= (m[8] - m[7]) / width + 1)) || fail "$n slots in $((m[8] - m[7])) ns: $line"
    ((m[4] + m[5] > 0)) || fail "no CPU time: $line"
    cpu=$((cpu + m[4] + m[5]))
    ((first < 0 || m[6] < first)) && first=${m[6]}
    ((m[8] > last)) && last=${m[8]}
  done <recs.txt
  ((cpu < (last - first) * copies)) || fail "CPU $cpu ns over a window of $((last - first)) ns, $copies copies"
  pass
}

# A slot width out of range, or not a plain number, is refused before any
# I/O in one line, and no record is left; without records it is not read.
case_records_slot_refused() {
  pattern x.img 1048576
  local before v
  before=$(sha256sum x.img)
  mkdir recs
  for v in 0 60001 -1 +5 " 5" 1.5 abc 99999999999999999999; do
    PLOMET_SLOT_MS=$v PLOMET_RECORDS=recs driver 0 100 4096 0 256 7 100 2 x.img
    ((status == 1)) || fail "$v: status $status"
    want_failed 2
    [[ $(grep -cxF "plomet.exe: PLOMET_SLOT_MS \"$v\" is not a whole number of ms from 1 to 60000" err) == 2 &&
      $(lines err) == 2 ]] || fail "$v: message"
    [[ $(sha256sum x.img) == "$before" ]] || fail "$v: the file was written"
    [[ -z $(ls -A recs) ]] || fail "$v: left $(ls -A recs)"
  done
  PLOMET_SLOT_MS=abc driver 0 100 4096 0 256 7 100 2 x.img
  ((status == 0)) || fail "without records: status $status"
  pass
}

# Each copy of a run on a file leaves one record, whole and under its own
# name, its counts its operations; a run without the variable leaves none.
case_records_file() {
  mkdir recs
  PLOMET_RECORDS=recs driver 70 100 4096 0 256 7 200 3 x.img
  ((status == 0)) || fail "status $status"
  want_line 3
  records recs
  [[ $(grep -c . recs.txt) == 3 ]] || fail "$(grep -c . recs.txt) records for 3 copies: $(cat recs.txt)"
  local line r w
  while read -r line; do
    [[ $line =~ ^ok\ named=1\ ordered=1\ reads=([0-9]+)\ writes=([0-9]+)\ rbytes=([0-9]+)\ wbytes=([0-9]+)\ errors=0\ lat=([0-9]+)\+([0-9]+)\ args=70\ 100\ 4096\ 0\ 256\ 7\ 200\ x.img\ error=$ ]] ||
      fail "record: $line"
    r=${BASH_REMATCH[1]} w=${BASH_REMATCH[2]}
    ((r + w == 200)) || fail "$r reads + $w writes, want 200"
    ((BASH_REMATCH[3] == r * 4096 && BASH_REMATCH[4] == w * 4096)) || fail "bytes: $line"
    ((BASH_REMATCH[5] == r && BASH_REMATCH[6] == w)) || fail "latencies: $line"
  done <recs.txt
  mkdir none
  driver 70 100 4096 0 256 7 200 3 x.img
  ((status == 0)) || fail "without records: status $status"
  [[ -z $(ls -A none) && $(ls -A . | grep -c json) == 0 ]] || fail "records written without the variable"
  pass
}

# A copy that fails records the failure, with what it said.
case_records_failed() {
  mkdir recs
  pattern small.img 100000
  PLOMET_RECORDS=recs driver 50 50 4096 0 100 7 10 2 small.img
  ((status == 1)) || fail "status $status"
  records recs
  local said="small.img: end_blk x blksz is 409600 bytes, but it holds only 100000; if it is a layout that was cut short, remove it and it is laid out again"
  [[ $(grep -cxF "failed named=1 ordered=1 reads=0 writes=0 rbytes=0 wbytes=0 errors=0 lat=0+0 args=50 50 4096 0 100 7 10 small.img error=$said" recs.txt) == 2 ]] ||
    fail "records: $(cat recs.txt)"
  pass
}

# A folder that cannot take the records fails the copies before any I/O.
case_records_bad_dir() {
  pattern x.img 1048576
  local before
  before=$(sha256sum x.img)
  PLOMET_RECORDS=missing driver 0 100 4096 0 256 7 100 2 x.img
  ((status == 1)) || fail "status $status"
  [[ $(grep -c "^plomet.exe: cannot write its record in missing: No such file or directory$" err) == 2 ]] ||
    fail "message"
  [[ $(sha256sum x.img) == "$before" ]] || fail "the file was written"
  pass
}

# On a loop device the records count what the kernel counted.
case_records_loop() {
  need_root
  truncate -s 8M backing.img
  attach backing.img
  mkdir recs
  local before after
  before=($(stat_of "$loop"))
  PLOMET_RECORDS=$PWD/recs driver 60 50 4096 0 2048 7 300 4 "$loop"
  after=($(stat_of "$loop"))
  ((status == 0)) || fail "status $status"
  records recs
  local r=0 w=0 line
  while read -r line; do
    [[ $line =~ ^ok\ .*reads=([0-9]+)\ writes=([0-9]+)\  ]] || fail "record: $line"
    r=$((r + BASH_REMATCH[1])) w=$((w + BASH_REMATCH[2]))
  done <recs.txt
  [[ $(grep -c . recs.txt) == 4 ]] || fail "records: $(cat recs.txt)"
  ((r == after[0] - before[0] && w == after[2] - before[2])) ||
    fail "records say $r reads, $w writes; the kernel $((after[0] - before[0])), $((after[2] - before[2]))"
  pass
}

# record_name <pid>: the name of the record of this host's copy <pid>.
record_name() {
  local h
  h=$(hostname | sed 's/[^A-Za-z0-9._-]/_/g')
  [[ -n $h && $h != .* ]] || h=host$h
  echo "$h-$1.json"
}

# records_at <kind>: sets $recs to a new records folder: on a tmpfs, which
# has unnamed files, or on ext4 through FUSE (fuse2fs), which has links and
# symbolic links but no unnamed files, so that the record is made under a
# temporary name.
records_at() {
  need_root
  recs=$scratch/recs
  case $1 in
    tmpfs) mount_at "$recs" -t tmpfs -o size=16m tmpfs ;;
    fuse2fs)
      command -v fuse2fs >/dev/null && [[ -c /dev/fuse ]] || fail "fuse2fs missing (scripts/install-deps --tests)"
      truncate -s 16M recs.ext4
      mkfs.ext4 -q recs.ext4
      mkdir -p "$recs"
      fuse2fs -o fakeroot recs.ext4 "$recs" >/dev/null
      fuses+=("$recs")
      ;;
  esac
}

# A symbolic link planted at the name of a copy's temporary record or of
# its record never has what it leads to written. At the temporary name
# (the copy's own) the link itself is removed and the record written; at
# the record's name the copy fails before any I/O, as its record could
# never be named. The copy runs by exec from a shell that knows its id.
case_records_planted() {
  local at=$2
  records_at "$1"
  pattern x.img 65536
  echo kept >target
  local before
  before=$(sha256sum x.img)
  status=0
  (
    me=$BASHPID
    name=$(record_name "$me")
    if [[ $at == tmp ]]; then ln -s "$scratch/target" "$recs/.$name.tmp"; else ln -s "$scratch/target" "$recs/$name"; fi
    PLOMET_RECORDS=$recs exec ./plomet.exe 0 100 4096 0 16 7 20 x.img
  ) >out 2>err || status=$?
  [[ $(cat target) == kept ]] || fail "the link's target was written"
  if [[ $at == tmp ]]; then
    ((status == 0)) || fail "status $status"
    records "$recs"
    [[ $(grep -c '^ok named=1 ' recs.txt) == 1 ]] || fail "records: $(cat recs.txt)"
    # Where the record has no temporary name, the link is left as it was.
    [[ -z $(find "$recs" -name '*.tmp' ! -type l) ]] || fail "left: $(ls -A "$recs")"
  else
    ((status == 1)) || fail "status $status"
    grep -qx "plomet.exe: cannot write its record $recs/[^/]*\.json: File exists" err || fail "message"
    [[ $(sha256sum x.img) == "$before" ]] || fail "the file was written"
    [[ -L $(ls -d "$recs"/*.json) ]] || fail "the planted link is gone"
  fi
  pass
}

# A link planted at a record's name while the copies run: the record is
# never put over it, and the copies say so.
case_records_taken() {
  records_at "$1"
  pattern x.img 65536
  echo kept >target
  PLOMET_RECORDS=$recs driver 0 100 4096 0 16 7 20 2 x.img &
  local pid=$! d c
  in_wait $pid 2
  for d in $(children_of $pid); do
    for c in $(children_of "$d"); do ln -s "$scratch/target" "$recs/$(record_name "$c")"; done
  done
  wait $pid || true
  [[ $(cat target) == kept ]] || fail "the link's target was written"
  want_failed 2
  [[ $(grep -c "^plomet.exe: cannot write its record $recs/[^/]*\.json: another file took its name during the run$" err) == 2 ]] ||
    fail "message"
  [[ $(find "$recs" -name '*.json' -type l | wc -l) == 2 && -z $(find "$recs" -name '*.tmp') ]] ||
    fail "in the folder: $(ls -A "$recs")"
  pass
}

# A records folder with no room fails the copies before any operation:
# the room of the largest record is taken at setup, by allocation (tmpfs)
# or, where the file system cannot allocate ahead, by writing it (FAT).
case_records_no_room() {
  need_root
  local recs=$scratch/full
  case $1 in
    tmpfs) mount_at "$recs" -t tmpfs -o size=1m tmpfs ;;
    fat) fat_at "$recs" 1 ;;
  esac
  head -c 4M /dev/zero >"$recs/fill" 2>/dev/null || true
  truncate -s 8M backing.img
  attach backing.img
  local before after
  quiet "$loop"
  before=$(stat_of "$loop")
  PLOMET_RECORDS=$recs driver 50 50 4096 0 2048 7 100 2 "$loop"
  after=$(stat_of "$loop")
  [[ $after == "$before" ]] || fail "the device's counters moved: $before, then $after"
  ((status == 1)) || fail "status $status"
  want_failed 2
  # fusefat says a full FAT refuses the write.
  [[ $(grep -Ec "^plomet.exe: cannot keep its record in $recs: no room for its [0-9]+ bytes: (No space left on device|Operation not permitted)$" err) == 2 ]] ||
    fail "message"
  [[ $(ls -A "$recs") == fill ]] || fail "left: $(ls -A "$recs")"
  pass
}

# A run of more slots than its record's room extends the file as it writes
# the record; where the records' file system is full by then, the record
# is not written, and the copy says so and fails. Its one write waits on a
# frozen file system for some 8000 slots of 1 ms, three times the room of
# empty ones.
case_records_outgrown() {
  need_root
  truncate -s 32M disk.img
  attach disk.img
  mkfs.ext4 -q -E lazy_itable_init=0,lazy_journal_init=0 "$loop"
  mount_at "$scratch/mnt" -o noatime "$loop"
  pattern mnt/x.img 65536
  # Nothing left for the copy's setup to send to a frozen file system.
  sync -f mnt/x.img
  local recs=$scratch/recs
  mount_at "$recs" -t tmpfs -o size=1m tmpfs
  (
    PLOMET_SLOT_MS=1 PLOMET_RECORDS=$recs driver 0 100 4096 0 16 7 1 1 mnt/x.img
    exit "$status"
  ) &
  local pid=$! copy
  drivers+=("$pid")
  in_wait "$pid" 1
  fsfreeze -f mnt
  frozen+=("$scratch/mnt")
  copy=$(copies_of "$pid" | tr -d " \n")
  # Its write waits, uninterruptibly, for the thaw.
  blocked() { [[ $(sed 's/.*) //' /proc/"$copy"/stat 2>/dev/null) == D* ]]; }
  await "the copy's write waiting on the frozen file system" blocked
  sleep 8
  head -c 2M /dev/zero >"$recs/fill" 2>/dev/null || true
  fsfreeze -u mnt
  frozen=()
  status=0
  wait "$pid" || status=$?
  ((status == 1)) || fail "status $status"
  want_failed 1
  grep -qx "plomet.exe: cannot write its record $recs/[^/]*\.json: No space left on device" err ||
    fail "message"
  [[ $(ls -A "$recs") == fill ]] || fail "left: $(ls -A "$recs")"
  pass
}
