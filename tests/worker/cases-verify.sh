# Worker cases: checked data (PLOMET_VERIFY=1). Sourced by run.sh, whose
# helpers they use.
#
# A verified copy stamps every sector it writes with its offset, its
# writer, its write number and a checksum, and checks every sector it
# reads; a failed check ends it like an I/O error, in one line naming the
# device, the block, the sector and the finding.

# checks_of <folder>: recdump's lines of the records' checks, in recs.txt.
checks_of() {
  "${run[@]}" "$recdump" --verify "$1" | sed 's/\r$//' >recs.txt || fail "recdump: $(cat recs.txt)"
}

# all_clean <folder> <copies>: <copies> records, each done, every sector
# it read checked and found sound.
all_clean() {
  checks_of "$1"
  [[ $(grep -c . recs.txt) == "$2" ]] || fail "$(grep -c . recs.txt) records for $2 copies: $(cat recs.txt)"
  local line
  while read -r line; do
    [[ $line =~ ^ok\ on=1\ reads=([0-9]+)\ checked=([0-9]+)\ unstamped=0\ corrupt=0\ misplaced=0\ stale=0\ untracked=0\ error=$ ]] ||
      fail "record: $line"
    ((BASH_REMATCH[2] == BASH_REMATCH[1] * ${3:-8})) || fail "not every sector read was checked: $line"
  done <recs.txt
}

# harm <file> <offset>: one byte of the file changed, by the test.
harm() {
  local b
  b=$(od -An -tu1 -j "$2" -N1 "$1")
  # shellcheck disable=SC2059
  printf "\\x$(printf %02x $((b ^ 0x5a)))" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

# A value of PLOMET_VERIFY other than 1, a block of part of a sector, and
# a read of a file laid out without stamps are each refused before any
# I/O in one line; a write run stamps such a file, and it is read after.
case_verify_refused() {
  driver 100 0 4096 0 64 7 10 1 plain.img
  ((status == 0)) || fail "unverified layout: status $status"
  local before v
  before=$(sha256sum plain.img)
  for v in 0 yes 2 " 1" true; do
    PLOMET_VERIFY=$v driver 50 100 4096 0 64 7 100 2 plain.img new.img
    ((status == 1)) || fail "$v: status $status"
    want_failed 2
    [[ $(grep -cxF "plomet.exe: PLOMET_VERIFY \"$v\" is not 1: set it to 1 to check the data read, or leave it unset" err) == 2 &&
      $(lines err) == 2 ]] || fail "$v: message"
  done
  PLOMET_CLOCK_OFFSET_NS=5s PLOMET_VERIFY=1 driver 50 100 4096 0 64 7 100 1 plain.img new.img
  ((status == 1)) || fail "a clock offset of 5s: status $status"
  grep -qxF "plomet.exe: PLOMET_CLOCK_OFFSET_NS \"5s\" is not a whole number of ns" err &&
    [[ $(lines err) == 1 ]] || fail "a clock offset of 5s: message"
  PLOMET_VERIFY=1 driver 50 100 1000 0 64 7 100 1 plain.img new.img
  ((status == 1)) || fail "blksz 1000: status $status"
  grep -qxF "plomet.exe: PLOMET_VERIFY=1 checks whole sectors: blksz 1000 is not a multiple of 512" err &&
    [[ $(lines err) == 1 ]] || fail "blksz 1000: message"
  PLOMET_VERIFY=1 driver 50 100 4096 0 64 7 100 1 plain.img
  ((status == 1)) || fail "a read of the unstamped layout: status $status"
  local said="plomet.exe: plain.img: the sector at offset 0 holds no stamp: the file was laid out or written by a run without PLOMET_VERIFY; to keep it, stamp it (writing over its range) with a sequential write run with PLOMET_VERIFY=1, e.g. PLOMET_VERIFY=1 ravelor.exe "
  grep -qxF "${said}0 0 4096 0 64 7 64 1 plain.img" err &&
    [[ $(lines err) == 1 ]] || fail "unstamped layout: message"
  [[ $(sha256sum plain.img) == "$before" && ! -e new.img ]] || fail "a file was written or made"
  # The pass it names stamps it, as one does a device, and keeps it.
  local pass
  read -ra pass <<<"$(grep -F "$said" err | sed "s/^.*e\.g\. PLOMET_VERIFY=1 ravelor\.exe //")"
  PLOMET_VERIFY=1 driver "${pass[@]}"
  ((status == 0)) || fail "the write pass named: status $status"
  mkdir recs
  PLOMET_RECORDS=recs PLOMET_VERIFY=1 driver 100 0 4096 0 64 7 64 1 plain.img
  ((status == 0)) || fail "a read after the write pass: status $status"
  all_clean recs 1
  pass
}

# A sector damaged between two verified runs, a byte of its data changed
# or its magic zeroed (a device that zeroes the start of a sector): the
# read run fails naming the block and the sector, and its record says the
# same.
case_verify_corrupt() {
  mkdir recs
  PLOMET_VERIFY=1 driver 100 0 4096 0 512 7 512 2 x.img
  ((status == 0)) || fail "the layout: status $status"
  local at=$((257 * 4096 + 3 * 512)) what
  if [[ $1 == byte ]]; then
    harm x.img $((at + 100))
    what="checksum does not match: corrupt"
  else
    dd if=/dev/zero of=x.img bs=1 seek=$at count=8 conv=notrunc status=none
    what="its stamp is damaged: corrupt"
  fi
  # Sequential reads of 10 blocks from one of them: each block once.
  PLOMET_RECORDS=recs PLOMET_VERIFY=1 driver 100 0 4096 250 260 7 10 1 x.img
  ((status == 1)) || fail "status $status"
  want_failed 1
  local said="x.img: block 257 at offset 1052672, sector 3 (offset 1054208): $what"
  grep -qxF "plomet.exe: $said" err && [[ $(lines err) == 1 ]] || fail "message"
  checks_of recs
  [[ $(cat recs.txt) =~ ^failed\ on=1\ reads=[0-9]+\ checked=[0-9]+\ unstamped=0\ corrupt=1\ misplaced=0\ stale=0\ untracked=0\ error=(.*)$ &&
    ${BASH_REMATCH[1]} == "$said" ]] || fail "record: $(cat recs.txt)"
  pass
}

# One block's sectors copied over another's: misplaced, naming the offset
# they came from.
case_verify_misplaced() {
  mkdir recs
  PLOMET_VERIFY=1 driver 0 0 4096 0 64 7 64 1 x.img
  ((status == 0)) || fail "the layout: status $status"
  dd if=x.img of=x.img bs=4096 skip=10 seek=20 count=1 conv=notrunc status=none
  PLOMET_RECORDS=recs PLOMET_VERIFY=1 driver 100 0 4096 15 25 7 10 1 x.img
  ((status == 1)) || fail "status $status"
  local said="x.img: block 20 at offset 81920, sector 0 (offset 81920): holds the data of offset 40960: misplaced"
  grep -qxF "plomet.exe: $said" err && [[ $(lines err) == 1 ]] || fail "message"
  checks_of recs
  [[ $(cat recs.txt) =~ ^failed\ on=1\ reads=[0-9]+\ checked=[0-9]+\ unstamped=0\ corrupt=0\ misplaced=8\ stale=0\ untracked=0\ error=(.*)$ &&
    ${BASH_REMATCH[1]} == "$said" ]] || fail "record: $(cat recs.txt)"
  pass
}

# A healthy file under the load of 16 copies runs clean, every sector read
# checked; the same run without the variable records no checks.
case_verify_clean() {
  mkdir recs plain
  PLOMET_RECORDS=recs PLOMET_VERIFY=1 driver 50 100 4096 0 25600 7 10000 16 scratch.img
  ((status == 0)) || fail "status $status"
  want_line 16
  [[ ! -s err ]] || fail "standard error not empty"
  all_clean recs 16
  PLOMET_RECORDS=plain driver 50 100 4096 0 25600 7 1000 2 scratch.img
  ((status == 0)) || fail "unverified: status $status"
  checks_of plain
  [[ $(grep -c '^ok on=0 .* checked=0 ' recs.txt) == 2 ]] || fail "unverified records: $(cat recs.txt)"
  pass
}

# More blocks written than the copy keeps the last writes of: the record
# counts the writes left untracked, and the run is not failed for it, but
# the copy says so, a record kept or not.
case_verify_untracked() {
  need_root
  mount_at "$scratch/fs" -t tmpfs -o size=128m tmpfs
  mkdir recs
  local said="plomet.exe: checked less than asked: 8928 writes went untracked (its memory of 131072 blocks' last writes was full)"
  # One write of each block: the bound's 131072 kept, the rest not.
  PLOMET_RECORDS=recs PLOMET_VERIFY=1 driver 0 0 512 0 140000 7 140000 1 fs/x.img
  ((status == 0)) || fail "status $status"
  want_line 1
  # Beside the line that tmpfs is written buffered.
  [[ $(grep -cxF "$said" err) == 1 && $(lines err) == 2 ]] || fail "standard error"
  checks_of recs
  [[ $(cat recs.txt) == "ok on=1 reads=0 checked=0 unstamped=0 corrupt=0 misplaced=0 stale=0 untracked=8928 error=" ]] ||
    fail "record: $(cat recs.txt)"
  PLOMET_VERIFY=1 driver 0 0 512 0 140000 7 140000 1 fs/x.img
  ((status == 0)) || fail "without a record: status $status"
  [[ $(grep -cxF "$said" err) == 1 && $(lines err) == 2 ]] || fail "standard error without a record"
  # A small range on two devices: the memory holds the blocks of both.
  mkdir two
  PLOMET_RECORDS=two PLOMET_VERIFY=1 driver 0 100 4096 0 64 7 2000 1 a.img b.img
  ((status == 0)) || fail "two devices: status $status"
  [[ ! -s err ]] || fail "two devices: standard error"
  checks_of two
  [[ $(cat recs.txt) == "ok on=1 reads=0 checked=0 unstamped=0 corrupt=0 misplaced=0 stale=0 untracked=0 error=" ]] ||
    fail "two devices: record: $(cat recs.txt)"
  pass
}

# A device never written with stamps, read by the driver alone: the copies
# check nothing, pass, and each says so in one line.
case_verify_unstamped() {
  need_root
  truncate -s 64K backing.img
  attach --sector-size 512 backing.img
  mkdir recs
  PLOMET_RECORDS=recs PLOMET_VERIFY=1 driver 100 0 4096 0 16 7 16 2 "$loop"
  ((status == 0)) || fail "status $status"
  want_line 2
  [[ $(grep -cxF "plomet.exe: checked less than asked: 128 of the 128 sectors read held no stamp (never written with one)" err) == 2 &&
    $(lines err) == 2 ]] || fail "standard error"
  checks_of recs
  [[ $(grep -cxF "ok on=1 reads=16 checked=128 unstamped=128 corrupt=0 misplaced=0 stale=0 untracked=0 error=" recs.txt) == 2 ]] ||
    fail "records: $(cat recs.txt)"
  pass
}

# The heaviest sharing: 64 copies reading and writing 16 blocks at once,
# on a loop device, on a file, and on a file of tmpfs, whose reads do not
# wait for its writes and so see sectors half copied. Blocks torn between
# writers are sound sectors of each: every run clean.
case_verify_shared() {
  local dev=x.img
  if [[ $1 == tmpfs ]]; then
    need_root
    mount_at "$scratch/fs" -t tmpfs -o size=32m tmpfs
    dev=fs/x.img
  elif [[ $1 == loop ]]; then
    need_root
    truncate -s 64K backing.img
    attach --sector-size 512 backing.img
    dev=$loop
    # Its first write pass stamps it.
    PLOMET_VERIFY=1 driver 0 0 4096 0 16 7 16 1 "$dev"
    ((status == 0)) || fail "the write pass: status $status"
  fi
  mkdir recs
  PLOMET_RECORDS=recs PLOMET_VERIFY=1 driver 50 100 4096 0 16 7 5000 64 "$dev"
  ((status == 0)) || fail "status $status"
  want_line 64
  all_clean recs 64
  pass
}

# Writes acknowledged and never done, in the middle of a verified run of
# one copy over one block: its next read finds its older write, stale. The
# same run losing nothing is clean.
case_verify_stale() {
  local shim=$1
  mkdir recs clean
  PLOMET_VERIFY=1 driver 100 0 4096 0 1 7 1 1 x.img
  ((status == 0)) || fail "the layout: status $status"
  # The shim is no sanitized library: ASan need not be first.
  local asan="${ASAN_OPTIONS:-}:verify_asan_link_order=0"
  ASAN_OPTIONS=$asan LD_PRELOAD=$shim LOSE_PATH=$(realpath x.img) LOSE_FROM=100 LOSE_COUNT=0 \
    PLOMET_RECORDS=clean PLOMET_VERIFY=1 driver 50 100 4096 0 1 7 1000 1 x.img
  ((status == 0)) || fail "nothing lost: status $status"
  all_clean clean 1
  # Writes 100 to 199 lost: write 99 stays until the 200th.
  ASAN_OPTIONS=$asan LD_PRELOAD=$shim LOSE_PATH=$(realpath x.img) LOSE_FROM=100 LOSE_COUNT=100 \
    PLOMET_RECORDS=recs PLOMET_VERIFY=1 driver 50 100 4096 0 1 7 1000 1 x.img
  ((status == 1)) || fail "status $status"
  want_failed 1
  [[ $(lines err) == 1 && $(cat err) =~ ^plomet.exe:\ (x.img: block 0 at offset 0, sector 0 \(offset 0\): holds this copy\'s write 99, not its later write (1[0-9][0-9]): stale)$ ]] ||
    fail "message"
  local said=${BASH_REMATCH[1]}
  checks_of recs
  [[ $(cat recs.txt) =~ ^failed\ on=1\ reads=[0-9]+\ checked=[0-9]+\ unstamped=0\ corrupt=0\ misplaced=0\ stale=8\ untracked=0\ error=(.*)$ &&
    ${BASH_REMATCH[1]} == "$said" ]] || fail "record: $(cat recs.txt)"
  pass
}

# A device that acknowledges every write and keeps its old data, over data
# an earlier verified run wrote (sound stamps of another writer): each
# copy's first read of a block it wrote finds that earlier run's sector,
# stale. The run before it, over the same earlier data and losing
# nothing, is clean: a run's data is not taken for a later one's.
case_verify_earlier() {
  local shim=$1 dev=x.img
  if [[ $2 == loop ]]; then
    need_root
    truncate -s 256K backing.img
    attach --sector-size 512 backing.img
    dev=$loop
  fi
  mkdir recs clean
  PLOMET_VERIFY=1 driver 0 0 4096 0 64 7 64 1 "$dev"
  ((status == 0)) || fail "the earlier run: status $status"
  PLOMET_RECORDS=clean PLOMET_VERIFY=1 driver 50 100 4096 0 64 7 2000 4 "$dev"
  ((status == 0)) || fail "nothing lost: status $status"
  all_clean clean 4
  local before
  before=$(sha256sum <"$dev")
  local asan="${ASAN_OPTIONS:-}:verify_asan_link_order=0"
  ASAN_OPTIONS=$asan LD_PRELOAD=$shim LOSE_PATH=$(realpath "$dev") LOSE_FROM=1 LOSE_COUNT=1000000000 \
    PLOMET_RECORDS=recs PLOMET_VERIFY=1 driver 50 100 4096 0 64 7 2000 4 "$dev"
  [[ $(sha256sum <"$dev") == "$before" ]] || fail "the shim let a write through"
  ((status == 1)) || fail "status $status"
  want_failed 4
  local line
  while read -r line; do
    [[ $line =~ ^plomet.exe:\ ${dev//\//\\/}:\ block\ [0-9]+\ at\ offset\ [0-9]+,\ sector\ 0\ \(offset\ [0-9]+\):\ holds\ a\ write\ of\ an\ earlier\ run,\ not\ its\ later\ write\ [0-9]+:\ stale$ ]] ||
      fail "message: $line"
  done <err
  [[ $(lines err) == 4 ]] || fail "messages"
  checks_of recs
  [[ $(grep -Ec '^failed on=1 .* corrupt=0 misplaced=0 stale=8 untracked=0 error=.*: stale$' recs.txt) == 4 ]] ||
    fail "records: $(cat recs.txt)"
  pass
}

# A read handed a sector half copied, as a buffered read racing a write
# whose writer is held off the processor mid-copy: while the writer is
# held (100 ms), every reread of it is torn too, and once it runs the
# data is whole again: not corrupt, the run clean. Held for good, it is a
# damage that stays: corrupt.
case_verify_torn() {
  local shim=$1
  mkdir recs
  PLOMET_VERIFY=1 driver 0 0 4096 0 64 7 64 1 x.img
  ((status == 0)) || fail "the layout: status $status"
  local asan="${ASAN_OPTIONS:-}:verify_asan_link_order=0"
  ASAN_OPTIONS=$asan LD_PRELOAD=$shim TEAR_PATH=$(realpath x.img) TEAR_AT=50 TEAR_MS=100 \
    PLOMET_RECORDS=recs PLOMET_VERIFY=1 driver 100 100 4096 0 64 7 200 1 x.img
  ((status == 0)) || fail "torn a while: status $status"
  all_clean recs 1
  ASAN_OPTIONS=$asan LD_PRELOAD=$shim TEAR_PATH=$(realpath x.img) TEAR_AT=50 TEAR_MS=100000000 \
    PLOMET_VERIFY=1 driver 100 100 4096 0 64 7 200 1 x.img
  ((status == 1)) || fail "torn for good: status $status"
  [[ $(lines err) == 1 && $(cat err) =~ ^plomet.exe:\ x.img:\ block\ [0-9]+\ at\ offset\ [0-9]+,\ sector\ 0\ \(offset\ [0-9]+\):\ checksum\ does\ not\ match:\ corrupt$ ]] ||
    fail "torn for good: message"
  pass
}

# The same on a block device read buffered (blocks of 1536 bytes, not
# whole sectors of a device of 4096-byte ones): 64 copies half writing 8
# blocks on 3 processors kept busy by 16 spinning processes, so that a
# writer is held off the processor mid-copy now and then. Runs of this
# showed a sound device corrupt in one of three before the rereads
# waited; eight runs, each clean.
case_verify_torn_loop() {
  need_root
  truncate -s 64K backing.img
  attach --sector-size 4096 backing.img
  PLOMET_VERIFY=1 driver 0 0 1536 0 8 7 8 1 "$loop"
  ((status == 0)) || fail "the write pass: status $status"
  # This shell, its spinners and its drivers' copies on the same few
  # processors.
  local cpus=$(($(nproc) < 3 ? $(nproc) : 3)) i
  taskset -pc 0-$((cpus - 1)) $$ >/dev/null
  for ((i = 0; i < 16; i++)); do
    sh -c 'while :; do :; done' &
    drivers+=($!)
  done
  for ((i = 1; i <= 8; i++)); do
    mkdir recs$i
    PLOMET_RECORDS=recs$i PLOMET_VERIFY=1 driver 50 100 1536 0 8 7 40000 64 "$loop"
    ((status == 0)) || fail "run $i: status $status"
    want_line 64
    all_clean recs$i 64 3
  done
  pass
}

# blocks_of <bs>: the begin and end blocks of <bs> bytes of the region a
# sizes case covers, bytes 1 MiB to 5 MiB.
blocks_of() { echo $((1048576 / $1)) $((5242880 / $1)); }

# Runs at other block sizes over the same bytes, written and read in turn
# by 4 copies: each sector's stamp holds its own offset, so a reader of
# any size checks what a writer of any other left, and the stamps of
# earlier runs are never taken for lost writes. Then a sector damaged, and
# one put in another's place, between runs: the read at another size
# than the write's names it.
case_verify_sizes() {
  need_root
  truncate -s 6M backing.img
  attach --sector-size 512 backing.img
  local r
  read -ra r <<<"$(blocks_of 65536)"
  PLOMET_VERIFY=1 driver 0 0 65536 "${r[@]}" 7 64 1 "$loop"
  ((status == 0)) || fail "the write pass at 65536: status $status"
  local n=0 one bs mix iters
  # A size, a read share and the operations of each copy.
  for one in "65536 50 400" "4096 100 2000" "512 50 4000" "1048576 100 40" \
    "4096 50 2000" "1048576 50 40" "512 100 4000" "65536 100 400"; do
    read -r bs mix iters <<<"$one"
    read -ra r <<<"$(blocks_of "$bs")"
    mkdir recs$((++n))
    PLOMET_RECORDS=recs$n PLOMET_VERIFY=1 driver "$mix" 100 "$bs" "${r[@]}" 7 "$iters" 4 "$loop"
    ((status == 0)) || fail "$bs bytes, $mix% reads: status $status"
    [[ ! -s err ]] || fail "$bs bytes, $mix% reads: standard error"
    all_clean recs$n 4 $((bs / 512))
  done
  # A byte of a sector changed below the device, read in blocks of 4096.
  local at=$((3 * 1048576 + 5 * 512))
  harm backing.img $((at + 100))
  read -ra r <<<"$(blocks_of 4096)"
  PLOMET_VERIFY=1 driver 100 0 4096 "${r[@]}" 7 1024 1 "$loop"
  ((status == 1)) || fail "a damaged sector: status $status"
  grep -qxF "plomet.exe: $loop: block 768 at offset 3145728, sector 5 (offset $at): checksum does not match: corrupt" err &&
    [[ $(lines err) == 1 ]] || fail "a damaged sector: message"
  harm backing.img $((at + 100))
  # A sector of another offset in its place, read in blocks of 1 MiB.
  dd if=backing.img of=backing.img bs=512 skip=$((2048 + 7)) seek=$((8192 + 9)) count=1 conv=notrunc status=none
  read -ra r <<<"$(blocks_of 1048576)"
  PLOMET_VERIFY=1 driver 100 0 1048576 "${r[@]}" 7 4 1 "$loop"
  ((status == 1)) || fail "a misplaced sector: status $status"
  grep -qxF "plomet.exe: $loop: block 4 at offset 4194304, sector 9 (offset 4198912): holds the data of offset 1052160: misplaced" err &&
    [[ $(lines err) == 1 ]] || fail "a misplaced sector: message"
  pass
}
