# Worker cases: ranges that hold nothing written. Sourced by run.sh, whose
# helpers they use.
#
# A hole, or room allocated and never written, reads as zeros that the file
# system makes up without asking the device: a read workload there is
# refused before any I/O, naming how much of its range is unwritten; a
# write workload runs, and says it measures the allocation too.

# on_fs <ext4|tmpfs>: sets $fs to a folder on a file system of the case's
# own, and $watch to the device whose counters show its I/O (none for
# tmpfs).
on_fs() {
  need_root
  fs=$scratch/fs watch=
  if [[ $1 == ext4 ]]; then
    truncate -s 64M fs.img
    attach fs.img
    mkfs.ext4 -q -E lazy_itable_init=0,lazy_journal_init=0 "$loop"
    mount_at "$fs" -o noatime "$loop"
    watch=$loop
  else
    mount_at "$fs" -t tmpfs -o size=64m tmpfs
  fi
}

# unwritten_line <file> <bytes> <range bytes> <begin> <end> [verified]:
# the refusal of a read workload of 4 KiB blocks over [begin, end) with
# seed 7; of a verified one, naming a verified pass.
unwritten_line() {
  local with= env=
  [[ -z ${6:-} ]] || with=" with PLOMET_VERIFY=1" env="PLOMET_VERIFY=1 "
  echo "plomet.exe: $1: $2 of the $3 bytes of its range were never written (holes, or room allocated and never written): the file system reads them as zeros without asking the device; remove it and it is laid out, or write it once with a sequential write run$with, e.g. ${env}ravelor.exe 0 0 4096 $4 $5 7 $(($5 - $4)) 1 $1"
}

# counters: the watched device's counters, after what was written before
# has gone to it and it stands still.
counters() {
  [[ -n $watch ]] || return 0
  sync -f "$fs"
  quiet "$watch"
  stat_of "$watch"
}

# refused_reads <file> <bytes> <begin> <end>: two copies of a read
# workload, and of a mixed one, over blocks [begin, end) both say that
# <bytes> of the range are unwritten and fail; the file is as it was, the
# copies moved no data to or from it (their system calls traced), and its
# device had no sector written. The device may well be read meanwhile:
# what the copies ask of the file system (its size, its extents) makes it
# read back the inode and extent blocks that memory pressure from
# elsewhere took out of the cache, and a read of a hole never reaches it.
refused_reads() {
  local f=$1 bytes=$2 begin=$3 end=$4 pct sum map before after
  sum=$(sha256sum <"$f")
  map=$(stat -c '%s %b' "$f")
  for pct in 100 70; do
    before=($(counters))
    rm -f trace.*
    traced trace "$moves" $pct 100 4096 "$begin" "$end" 7 100 2 "$f"
    after=($(counters))
    ((status == 1)) || fail "read% $pct: status $status"
    want_failed 2
    [[ $(grep -cxF "$(unwritten_line "$f" "$bytes" $(((end - begin) * 4096)) "$begin" "$end")" err) == 2 ]] ||
      fail "read% $pct: want from both copies: $(unwritten_line "$f" "$bytes" $(((end - begin) * 4096)) "$begin" "$end")"
    untouched trace "$f" 2
    [[ ${after[3]:-} == "${before[3]:-}" ]] || fail "read% $pct: the device was written: ${before[*]} -> ${after[*]}"
  done
  [[ $(sha256sum <"$f") == "$sum" && $(stat -c '%s %b' "$f") == "$map" ]] || fail "the file changed"
}

# A file of holes (truncate) or of room allocated and never written
# (fallocate) is refused for reads, all 8 MiB of its range named.
case_holes_refused() {
  local how=$2 f
  on_fs "$1"
  f=$fs/x.img
  if [[ $how == sparse ]]; then truncate -s 8M "$f"; else fallocate -l 8M "$f"; fi
  refused_reads "$f" $((8 << 20)) 0 2048
  pass
}

# Holes, unwritten room and data in one file: the refusal names exactly
# what of the range, which begins and ends inside them, is not data. Room
# allocated for 0-4 MiB, a hole for 4-8 MiB, data at 2-3 and 6-7 MiB; the
# range 1-7.5 MiB holds 2 MiB of data.
case_holes_partial() {
  on_fs "$1"
  local f=$fs/x.img
  fallocate -l 4M "$f"
  truncate -s 8M "$f"
  dd if=/dev/urandom of="$f" bs=1M seek=2 count=1 conv=notrunc,fsync status=none
  dd if=/dev/urandom of="$f" bs=1M seek=6 count=1 conv=notrunc,fsync status=none
  refused_reads "$f" $(((13 << 19) - (2 << 20))) 256 1920
  # The range of the data alone is read.
  driver 100 100 4096 512 768 7 100 2 "$f"
  ((status == 0)) || fail "the written range: status $status"
  want_line 2
  pass
}

# A written file is measured, and so is one the worker lays out itself:
# allocated, then written all through, so none of it stays unwritten.
case_holes_written() {
  on_fs "$1"
  local f
  head -c 8M /dev/urandom >"$fs/w.img"
  for f in "$fs/w.img" "$fs/new.img"; do
    driver 100 100 4096 0 2048 7 100 2 "$f"
    # A first layout may take past the start allowance; it is kept, and
    # the next run measures.
    [[ $f != */new.img ]] || ((status == 0)) || driver 100 100 4096 0 2048 7 100 2 "$f"
    ((status == 0)) || fail "$f: status $status"
    want_line 2
    ! grep -v "using buffered I/O$" err || fail "$f: standard error"
  done
  if [[ $1 == ext4 ]] && command -v filefrag >/dev/null; then
    ! filefrag -v "$fs/new.img" | grep -q unwritten || fail "the layout left unwritten room: $(filefrag -v "$fs/new.img")"
  fi
  pass
}

# A write workload on a file of holes runs, and each copy says that what it
# measures includes the allocation.
case_holes_write_only() {
  on_fs "$1"
  local f=$fs/x.img
  truncate -s 8M "$f"
  driver 0 100 4096 0 2048 7 100 2 "$f"
  ((status == 0)) || fail "status $status"
  want_line 2
  local said="plomet.exe: $f: 8388608 of the 8388608 bytes of its range were never written: the writes there measure the file system allocating them too"
  [[ $(grep -cxF "$said" err) == 2 ]] || fail "want from both copies: $said"
  ! grep -vxF -e "$said" err | grep -v "using buffered I/O$" || fail "standard error"
  pass
}

# In the scratch folder, on every build: a file of holes is refused for
# reads. Wine tells a Windows program neither the allocated ranges nor the
# valid data length, only the file's allocation in all, which bounds what
# of the range is a hole; Wine counts room allocated and never written as
# allocated, so it cannot tell that.
case_holes_here() {
  truncate -s 8M x.img
  local lead=
  [[ -z $emu ]] || lead="at least "
  driver 100 100 4096 0 2048 7 100 2 x.img
  ((status == 1)) || fail "status $status"
  want_failed 2
  [[ $(grep -cxF "$(unwritten_line x.img "${lead}8388608" 8388608 0 2048)" err) == 2 ]] ||
    fail "want from both copies: $(unwritten_line x.img "${lead}8388608" 8388608 0 2048)"
  [[ $(stat -c %b x.img) == 0 ]] || fail "the file was written"
  # A verified run is told the pass that stamps what it writes; run as
  # told, it leaves a file that a verified run reads.
  PLOMET_VERIFY=1 driver 100 100 4096 0 2048 7 100 1 x.img
  ((status == 1)) || fail "verified: status $status"
  local said
  said=$(unwritten_line x.img "${lead}8388608" 8388608 0 2048 verified)
  grep -qxF "$said" err || fail "verified: want $said"
  local pass
  read -ra pass <<<"${said#*e.g. PLOMET_VERIFY=1 ravelor.exe }"
  PLOMET_VERIFY=1 driver "${pass[@]}"
  ((status == 0)) || fail "the pass named: status $status"
  PLOMET_VERIFY=1 driver 100 100 4096 0 2048 7 100 1 x.img
  ((status == 0)) || fail "a verified read after the pass named: status $status"
  pass
}
