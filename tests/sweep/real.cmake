# The sweep with the real driver and worker beside it, on a small scratch
# file that the first run lays out in the test's own folder: every run is
# good, and the records account for every operation. With VERIFY, the
# runs are checked (--verify), the layout stamped: they must be clean, and
# the copies must have checked every sector of every read.
#
#   SWEEP      the built sweep; EMULATOR runs it where needed
#   SCRATCH    the folder, made anew and removed after a pass
#   VERIFY     ON: a checked sweep

set(iters 200)
set(blksz 4096)
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}/work")
set(verify "")
if(VERIFY)
  set(verify --verify)
endif()
execute_process(
  COMMAND ${EMULATOR} "${SWEEP}" --workdir work -c 1,3 -r 1 ${verify} --csv out.csv --json out.json
          70 50 ${blksz} 0 256 7 ${iters} scratch.img
  WORKING_DIRECTORY "${SCRATCH}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
string(REPLACE "\r" "" out "${out}")

set(failures "")
if(NOT status STREQUAL "0")
  string(APPEND failures "status: got '${status}', want 0\nstdout:\n${out}\nstderr:\n${err}\n")
endif()
foreach(copies 1 3)
  # ops/s inf where the run ended within the driver's millisecond of its
  # start allowance, as it must print an interval of 0.
  if(NOT out MATCHES "\n +${copies} +1/1 +([0-9]|inf )")
    string(APPEND failures "no good row for ${copies} copies in\n${out}\n")
  endif()
  # A checked row ends with the sectors checked and none failed.
  if(VERIFY AND NOT out MATCHES "\n +${copies} +1/1 +[^\n]* [1-9][0-9]* +0\n")
    string(APPEND failures "no clean checked row for ${copies} copies in\n${out}\n")
  endif()
endforeach()

if(EXISTS "${SCRATCH}/out.json")
  file(STRINGS "${SCRATCH}/out.json" rows)
else()
  set(rows "")
endif()
list(LENGTH rows n)
if(NOT n EQUAL 2)
  string(APPEND failures "out.json: got ${n} lines, want 2\n")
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
    string(APPEND failures "a run's figures do not add up: status ${st}, ${ops} operations "
                          "(want ${want}), ${got_bytes} bytes, ${lat} read latencies of ${reads}\n${row}\n")
  endif()
  if(reads EQUAL 0 OR writes EQUAL 0)
    string(APPEND failures "70% reads gave ${reads} reads and ${writes} writes\n")
  endif()
  # The file the first run laid out is there in every line, as a file of
  # the workload's blocks.
  string(JSON type GET "${row}" hosts 0 devices 0 type)
  string(JSON size GET "${row}" hosts 0 devices 0 size)
  math(EXPR want_size "256 * ${blksz}")
  if(NOT type STREQUAL "file" OR NOT size EQUAL want_size)
    string(APPEND failures "scratch.img is a ${type} of ${size} bytes, want a file of ${want_size}\n${row}\n")
  endif()
  string(JSON checked ERROR_VARIABLE none GET "${row}" verify checked)
  if(NOT VERIFY)
    if(NOT none)
      string(APPEND failures "an unchecked run has checks: ${row}\n")
    endif()
    continue()
  endif()
  if(none)
    string(APPEND failures "a run has no checks: ${row}\n")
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
    string(APPEND failures "a run is not clean and whole: ${checked} sectors checked of "
                          "${reads} reads (want ${want}), ${unstamped} unstamped\n${row}\n")
  endif()
endforeach()

file(STRINGS "${SCRATCH}/out.csv" csv)
list(LENGTH csv n)
if(NOT n EQUAL 3)
  string(APPEND failures "out.csv: got ${n} lines, want a header and 2 rows\n")
endif()
# The checks' six columns after the reads' and writes' latencies, then
# the iters asked: numbers where the runs were checked, else empty.
set(checks ",[0-9]+,[0-9]+,[0-9]+,[0-9]+,[0-9]+,[0-9]+,${iters},,$")
if(NOT VERIFY)
  set(checks ",,,,,,,${iters},,$")
endif()
foreach(row IN LISTS csv)
  if(NOT row MATCHES "^time," AND NOT row MATCHES "${checks}")
    string(APPEND failures "a row of out.csv does not end with the checks' columns (${checks}): ${row}\n")
  endif()
endforeach()
file(GLOB_RECURSE left "${SCRATCH}/work/*")
if(left)
  string(APPEND failures "left behind: ${left}\n")
endif()
if(NOT EXISTS "${SCRATCH}/scratch.img")
  string(APPEND failures "the worker laid out no scratch.img\n")
endif()

if(failures)
  message(FATAL_ERROR "${failures}(scratch folder kept: ${SCRATCH})")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
