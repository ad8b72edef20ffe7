# --verify with the real driver and worker, on a small scratch file that
# the first run lays out, stamped, in the test's own folder: every run is
# good and clean, and the copies checked every sector of every read.
#
#   SWEEP      the built sweep; EMULATOR runs it where needed
#   SCRATCH    the folder, made anew and removed after a pass

set(iters 200)
set(blksz 4096)
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}/work")
execute_process(
  COMMAND ${EMULATOR} "${SWEEP}" --workdir work -c 1,3 -r 1 --verify --csv out.csv --json out.json
          50 100 ${blksz} 0 256 7 ${iters} scratch.img
  WORKING_DIRECTORY "${SCRATCH}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
string(REPLACE "\r" "" out "${out}")

set(failures "")
if(NOT status STREQUAL "0")
  string(APPEND failures "status: got '${status}', want 0\nstdout:\n${out}\nstderr:\n${err}\n")
endif()
# The row ends with the sectors checked and none failed.
foreach(copies 1 3)
  if(NOT out MATCHES "\n +${copies} +1/1 +[^\n]* [1-9][0-9]* +0\n")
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
  if(NOT st STREQUAL "ok")
    string(JSON why GET "${row}" error)
    string(APPEND failures "a run failed: ${why}\n")
    continue()
  endif()
  string(JSON reads GET "${row}" read ops)
  string(JSON checked ERROR_VARIABLE none GET "${row}" verify checked)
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
list(GET csv 0 head)
if(NOT head MATCHES ",verify_checked,verify_unstamped,verify_corrupt,verify_misplaced,verify_stale,verify_untracked$")
  string(APPEND failures "out.csv has no columns of the checks: ${head}\n")
endif()
file(GLOB_RECURSE left "${SCRATCH}/work/*")
if(left)
  string(APPEND failures "left behind: ${left}\n")
endif()

if(failures)
  message(FATAL_ERROR "${failures}(scratch folder kept: ${SCRATCH})")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
