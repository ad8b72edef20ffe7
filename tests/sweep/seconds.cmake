cmake_minimum_required(VERSION 3.25)

# --seconds with the real driver and worker on a small scratch file that
# the first run lays out: each count's two warm-ups measure its copies'
# pace for the first counted run, and each later one takes the iters
# that the pace of the counted runs before it gives for 2 s; the
# warm-ups are in no row. How long the runs then last is the device's
# business and a shared machine's, not this test's
# (bench/seconds-accuracy measures it).
#
#   SWEEP      the built sweep; EMULATOR runs it where needed
#   SCRATCH    the folder, made anew and removed after a pass (by the
#              shared harness, tests/support/harness.cmake)

set(iters 1000)
set(seconds 2)
include(${CMAKE_CURRENT_LIST_DIR}/../support/harness.cmake)

scratch_anew()
file(MAKE_DIRECTORY "${SCRATCH}/work")
run(COMMAND "${SWEEP}" --workdir work -c 1,2 -r 3 --seconds ${seconds} --json out.json
    70 50 4096 0 256 7 ${iters} scratch.img)

if(NOT status STREQUAL "0")
  fail("status: got '${status}', want 0\nstdout:\n${out}\nstderr:\n${err}")
endif()
set(warm "warm-up of ([0-9]+) cop[a-z]+, not counted: ([0-9]+) iters in ([0-9]+)\\.([0-9]+) ms, ([0-9]+) iters in ([0-9]+)\\.([0-9]+) ms, so its first run took [a-z ]*([0-9]+) iters")
foreach(copies 1 2)
  if(NOT out MATCHES "\n +${copies} +3/3 +[0-9]")
    fail("no good row of 3 runs for ${copies} copies in\n${out}")
  endif()
endforeach()

# ceil(done x seconds / window), at least the given iters: the iters at
# the pace of iters `done` a copy over windows of `window` ns.
function(paced done window want out)
  math(EXPR n "(${done} * ${want} + ${window} - 1) / ${window}")
  if(n LESS ${iters})
    set(n ${iters})
  endif()
  set(${out} ${n} PARENT_SCOPE)
endfunction()
# Within 2 of each other: the warm-up's windows are printed to the us.
function(near got want what)
  math(EXPR d "${got} - ${want}")
  if(d GREATER 2 OR d LESS -2)
    fail("${what}: ${got} iters, want ${want}")
  endif()
endfunction()

# Each count's warm-up: the given iters, then iters for half the seconds
# at their pace, and the first run's at the second's pace.
math(EXPR half "${seconds} * 500000000")
math(EXPR whole_s "${seconds} * 1000000000")
foreach(copies 1 2)
  string(REGEX MATCH "warm-up of ${copies} cop(y|ies), not counted: [^\n]*" line "${out}")
  if(NOT line MATCHES "${warm}")
    fail("no warm-up line for ${copies} copies in\n${out}")
    continue()
  endif()
  set(w1 "${CMAKE_MATCH_2}")
  math(EXPR win1 "(${CMAKE_MATCH_3} * 1000 + ${CMAKE_MATCH_4}) * 1000")
  set(w2 "${CMAKE_MATCH_5}")
  math(EXPR win2 "(${CMAKE_MATCH_6} * 1000 + ${CMAKE_MATCH_7}) * 1000")
  set(first_${copies} "${CMAKE_MATCH_8}")
  if(NOT w1 EQUAL iters)
    fail("${copies} copies: a first warm-up of ${w1} iters, not the given ${iters}")
  endif()
  paced(${w1} ${win1} ${half} want)
  near(${w2} ${want} "${copies} copies: the second warm-up")
  paced(${w2} ${win2} ${whole_s} want)
  near(${first_${copies}} ${want} "${copies} copies: the first run")
  set(done_${copies} 0)
  set(window_${copies} 0)
endforeach()

if(EXISTS "${SCRATCH}/out.json")
  file(STRINGS "${SCRATCH}/out.json" rows)
else()
  set(rows "")
endif()
list(LENGTH rows n)
if(NOT n EQUAL 6)
  fail("out.json: got ${n} lines, want 6, the warm-ups in none")
endif()
# Each later run at the pace of the count's counted runs before it: what
# the runs' length rests on, read from the output, never from the clock
# of a shared machine.
foreach(row IN LISTS rows)
  string(JSON copies GET "${row}" copies)
  string(JSON repeat GET "${row}" repeat)
  string(JSON given GET "${row}" args 6)
  # The text, six decimals: string(JSON) would drop a last 0.
  string(REGEX MATCH "\"window_ms\":([0-9]+)\\.([0-9][0-9][0-9][0-9][0-9][0-9])" ms "${row}")
  math(EXPR ns "${CMAKE_MATCH_1} * 1000000 + ${CMAKE_MATCH_2}")
  if(NOT DEFINED done_${copies})
    continue()
  endif()
  if(repeat EQUAL 1)
    near(${given} ${first_${copies}} "${copies} copies, run 1")
  else()
    paced(${done_${copies}} ${window_${copies}} ${whole_s} want)
    near(${given} ${want} "${copies} copies, run ${repeat}")
  endif()
  math(EXPR done_${copies} "${done_${copies}} + ${given}")
  math(EXPR window_${copies} "${window_${copies}} + ${ns}")
endforeach()

finish()
