cmake_minimum_required(VERSION 3.25)

# The sweep with the real driver and worker beside it, on a small scratch
# file that the first run lays out in the test's own folder: every run is
# good, and the records account for every operation. With VERIFY, the
# runs are checked (--verify), the layout stamped: they must be clean, and
# the copies must have checked every sector of every read.
#
#   SWEEP      the built sweep; EMULATOR runs it where needed
#   SCRATCH    the folder, made anew and removed after a pass (by the
#              shared harness, tests/support/harness.cmake)
#   VERIFY     ON: a checked sweep

set(iters 200)
set(blksz 4096)
include(${CMAKE_CURRENT_LIST_DIR}/../support/harness.cmake)

scratch_anew()
file(MAKE_DIRECTORY "${SCRATCH}/work")
set(verify "")
if(VERIFY)
  set(verify --verify)
endif()
run(COMMAND "${SWEEP}" --workdir work -c 1,3 -r 1 ${verify} --csv out.csv --json out.json
    70 50 ${blksz} 0 256 7 ${iters} scratch.img)

if(NOT status STREQUAL "0")
  fail("status: got '${status}', want 0\nstdout:\n${out}\nstderr:\n${err}")
endif()
foreach(copies 1 3)
  # ops/s inf where the run ended within the driver's millisecond of its
  # start allowance, as it must print an interval of 0.
  if(NOT out MATCHES "\n +${copies} +1/1 +([0-9]|inf )")
    fail("no good row for ${copies} copies in\n${out}")
  endif()
  # A checked row ends with the sectors checked and none failed.
  if(VERIFY AND NOT out MATCHES "\n +${copies} +1/1 +[^\n]* [1-9][0-9]* +0\n")
    fail("no clean checked row for ${copies} copies in\n${out}")
  endif()
endforeach()

if(EXISTS "${SCRATCH}/out.json")
  file(STRINGS "${SCRATCH}/out.json" rows)
else()
  set(rows "")
endif()
list(LENGTH rows n)
if(NOT n EQUAL 2)
  fail("out.json: got ${n} lines, want 2")
endif()
foreach(row IN LISTS rows)
  string(JSON st GET "${row}" status)
  string(JSON copies GET "${row}" copies)
  string(JSON reads GET "${row}" read ops)
  string(JSON writes GET "${row}" write ops)
  string(JSON bytes GET "${row}" read bytes)
  string(JSON wbytes GET "${row}" write bytes)
  string(JSON lat GET "${row}" read latency_ns count)
  math(EXPR ops "${reads} + ${writes}")
  math(EXPR want "${iters} * ${copies}")
  math(EXPR want_bytes "(${reads} + ${writes}) * ${blksz}")
  math(EXPR got_bytes "${bytes} + ${wbytes}")
  if(NOT st STREQUAL "ok" OR NOT ops EQUAL want OR NOT got_bytes EQUAL want_bytes OR NOT lat EQUAL reads)
    fail("a run's figures do not add up: status ${st}, ${ops} operations (want ${want}), ${got_bytes} bytes, ${lat} read latencies of ${reads}\n${row}")
  endif()
  if(reads EQUAL 0 OR writes EQUAL 0)
    fail("70% reads gave ${reads} reads and ${writes} writes")
  endif()
  # The file the first run laid out is there in every line, as a file of
  # the workload's blocks.
  string(JSON type GET "${row}" hosts 0 devices 0 type)
  string(JSON size GET "${row}" hosts 0 devices 0 size)
  math(EXPR want_size "256 * ${blksz}")
  if(NOT type STREQUAL "file" OR NOT size EQUAL want_size)
    fail("scratch.img is a ${type} of ${size} bytes, want a file of ${want_size}\n${row}")
  endif()
  string(JSON checked ERROR_VARIABLE none GET "${row}" verify checked)
  if(NOT VERIFY)
    if(NOT none)
      fail("an unchecked run has checks: ${row}")
    endif()
    continue()
  endif()
  if(none)
    fail("a run has no checks: ${row}")
    continue()
  endif()
  string(JSON unstamped GET "${row}" verify unstamped)
  string(JSON corrupt GET "${row}" verify corrupt)
  string(JSON misplaced GET "${row}" verify misplaced)
  string(JSON stale GET "${row}" verify stale)
  # Every sector of every block read, each stamped by the layout or a
  # write.
  math(EXPR want "${reads} * ${blksz} / 512")
  if(NOT checked EQUAL want OR NOT unstamped EQUAL 0 OR NOT corrupt EQUAL 0 OR
     NOT misplaced EQUAL 0 OR NOT stale EQUAL 0)
    fail("a run is not clean and whole: ${checked} sectors checked of ${reads} reads (want ${want}), ${unstamped} unstamped\n${row}")
  endif()
endforeach()

file(STRINGS "${SCRATCH}/out.csv" csv)
list(LENGTH csv n)
if(NOT n EQUAL 3)
  fail("out.csv: got ${n} lines, want a header and 2 rows")
endif()
# The checks' six columns after the reads' and writes' latencies, then
# the iters asked: numbers where the runs were checked, else empty; the
# columns after those are others'.
set(checks ",[0-9]+,[0-9]+,[0-9]+,[0-9]+,[0-9]+,[0-9]+,${iters},,(,[^,]*)*$")
if(NOT VERIFY)
  set(checks ",,,,,,,${iters},,(,[^,]*)*$")
endif()
foreach(row IN LISTS csv)
  if(NOT row MATCHES "^time," AND NOT row MATCHES "${checks}")
    fail("a row of out.csv does not end with the checks' columns (${checks}): ${row}")
  endif()
endforeach()
file(GLOB_RECURSE left "${SCRATCH}/work/*")
if(left)
  fail("left behind: ${left}")
endif()
if(NOT EXISTS "${SCRATCH}/scratch.img")
  fail("the worker laid out no scratch.img")
endif()

finish()
