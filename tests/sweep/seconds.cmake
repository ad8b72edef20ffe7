# --seconds with the real driver and worker on a small scratch file that
# the first run lays out: each count's warm-up measures its copies' rate,
# and the counted runs, of the iters that rate gives, last 2 s in the
# records' window, give or take 25% (the median of a count's three runs,
# as one run on a shared machine's disk may meet another's load); the
# warm-ups are in no row.
#
#   SWEEP      the built sweep; EMULATOR runs it where needed
#   SCRATCH    the folder, made anew and removed after a pass

set(iters 20000)
set(seconds 2)
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}/work")
execute_process(
  COMMAND ${EMULATOR} "${SWEEP}" --workdir work -c 1,2 -r 3 --seconds ${seconds} --json out.json
          70 50 4096 0 256 7 ${iters} scratch.img
  WORKING_DIRECTORY "${SCRATCH}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
string(REPLACE "\r" "" out "${out}")

set(failures "")
if(NOT status STREQUAL "0")
  string(APPEND failures "status: got '${status}', want 0\nstdout:\n${out}\nstderr:\n${err}\n")
endif()
foreach(copies 1 2)
  if(NOT out MATCHES "\n +${copies} +3/3 +[0-9]")
    string(APPEND failures "no good row of 3 runs for ${copies} copies in\n${out}\n")
  endif()
  if(NOT out MATCHES "\n +warm-up of ${copies} cop(y|ies), not counted: [0-9.]+ ops/s a copy at ${iters} iters, so its runs took [0-9]+ iters\n")
    string(APPEND failures "no warm-up line for ${copies} copies in\n${out}\n")
  endif()
endforeach()

if(EXISTS "${SCRATCH}/out.json")
  file(STRINGS "${SCRATCH}/out.json" rows)
else()
  set(rows "")
endif()
list(LENGTH rows n)
if(NOT n EQUAL 6)
  string(APPEND failures "out.json: got ${n} lines, want 6, the warm-ups in none\n")
endif()
set(ms_1 "")
set(ms_2 "")
foreach(row IN LISTS rows)
  string(JSON copies GET "${row}" copies)
  string(JSON repeat GET "${row}" repeat)
  string(JSON window GET "${row}" window_ms)
  string(JSON given GET "${row}" args 6)
  if(repeat LESS 1 OR given LESS ${iters})
    string(APPEND failures "a row of repeat ${repeat} and ${given} iters:\n${row}\n")
  endif()
  # The window in whole ms, padded so that the texts sort as numbers.
  string(REGEX REPLACE "\\..*" "" ms "${window}")
  string(LENGTH "${ms}" k)
  while(k LESS 9)
    string(PREPEND ms "0")
    math(EXPR k "${k} + 1")
  endwhile()
  list(APPEND ms_${copies} "${ms}")
endforeach()
foreach(copies 1 2)
  list(SORT ms_${copies})
  list(LENGTH ms_${copies} k)
  if(NOT k EQUAL 3)
    string(APPEND failures "${k} rows for ${copies} copies, want 3\n")
    continue()
  endif()
  list(GET ms_${copies} 1 mid)
  math(EXPR mid "${mid}")
  if(mid LESS 1500 OR mid GREATER 2500)
    string(APPEND failures "the runs of ${copies} copies took ${ms_${copies}} ms, their median "
                          "${mid} ms, want ${seconds} s +-25%\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}(scratch folder kept: ${SCRATCH})")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
