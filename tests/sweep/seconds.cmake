# --seconds with the real driver and worker on a small scratch file that
# the first run lays out: each count's warm-up measures its copies' rate,
# and the counted runs take the iters that rate gives for 2 s; the
# warm-ups are in no row. How long the runs then last is the device's
# business and a shared machine's, not this test's.
#
#   SWEEP      the built sweep; EMULATOR runs it where needed
#   SCRATCH    the folder, made anew and removed after a pass

set(iters 1000)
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
# The counted runs take the iters that their count's warm-up line gives,
# and those are the warm-up's rate times the seconds (as printed, the rate
# rounded): what the runs' length rests on, read from the output, never
# from the clock of a shared machine.
foreach(copies 1 2)
  string(REGEX MATCH "warm-up of ${copies} cop(y|ies), not counted: ([0-9.]+) ops/s a copy at ${iters} iters, so its runs took ([0-9]+) iters" line "${out}")
  set(rate_${copies} "${CMAKE_MATCH_2}")
  set(took_${copies} "${CMAKE_MATCH_3}")
endforeach()
foreach(row IN LISTS rows)
  string(JSON copies GET "${row}" copies)
  string(JSON repeat GET "${row}" repeat)
  string(JSON given GET "${row}" args 6)
  if(repeat LESS 1 OR NOT given STREQUAL "${took_${copies}}")
    string(APPEND failures "a row of repeat ${repeat} and ${given} iters, its warm-up said ${took_${copies}}:\n${row}\n")
  endif()
endforeach()
foreach(copies 1 2)
  if(rate_${copies} STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "\\..*" "" whole "${rate_${copies}}")
  math(EXPR want "${whole} * ${seconds}")
  math(EXPR lo "${want} - ${seconds} * 2 - 1")
  math(EXPR hi "${want} + ${seconds} * 2 + 1")
  # Never fewer than the given iters, never more than an int holds.
  if(hi LESS ${iters})
    set(lo ${iters})
    set(hi ${iters})
  endif()
  if(want GREATER 2147483647)
    set(lo 2147483647)
  endif()
  if(took_${copies} LESS lo OR took_${copies} GREATER hi)
    string(APPEND failures "${copies} copies: ${rate_${copies}} ops/s for ${seconds} s is not ${took_${copies}} iters\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}(scratch folder kept: ${SCRATCH})")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
