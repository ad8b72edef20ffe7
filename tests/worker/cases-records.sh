# The records copies write where PLOMET_RECORDS names a folder.

# records <folder>: recdump's lines for the folder, in out.
records() {
  "${run[@]}" "$bin/recdump.exe" "$1" | sed 's/\r$//' >recs.txt || fail "recdump: $(cat recs.txt)"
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
