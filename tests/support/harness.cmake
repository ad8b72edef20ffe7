# What every end-to-end run of the built programs does, said once: a
# scratch folder made anew, a program run in it under the emulator (Wine,
# for a Windows build), its output without the carriage returns of
# Windows text mode, texts compared with their golden files, and the
# failures told together at the end: the folder is kept after a failure,
# removed after a pass.
#
# With RAVELOR_REGOLD=1 in the environment a golden file that differs
# from what the run gave is written anew from it instead of failing the
# test; the other checks still fail it. A deliberate change of output is
# then one run and a diff to review:
#
#   RAVELOR_REGOLD=1 ctest --preset strict -R 'sweep\.'; git diff tests/
#
# Included by the runners (cmake -P) of tests/e2e/ and tests/sweep/,
# which set SCRATCH and EMULATOR first; the scripts that compare a file
# they made with a golden file do it through compare.cmake (golden.sh),
# the unit tests through golden.h.

# Functions, not macros, throughout: a macro would read the backslashes
# of Windows paths in its arguments as escapes.

function(scratch_anew)
  file(REMOVE_RECURSE "${SCRATCH}")
  file(MAKE_DIRECTORY "${SCRATCH}")
endfunction()

# run([PREFIX words...] [OUTPUT_FILE file] COMMAND program args...): runs
# the program in the scratch folder, under the emulator and after the
# PREFIX (env and its options, say), and sets status, out and err;
# OUTPUT_FILE sends standard output there instead. Everything after
# COMMAND is the program's as it is, keywords' names too.
function(run)
  set(prefix "")
  set(command "")
  set(out_to OUTPUT_VARIABLE o)
  set(in "")
  set(i 0)
  while(i LESS ARGC)
    set(a "${ARGV${i}}")
    if(in STREQUAL "COMMAND")
      list(APPEND command "${a}")
    elseif(a STREQUAL "PREFIX" OR a STREQUAL "OUTPUT_FILE" OR a STREQUAL "COMMAND")
      set(in "${a}")
    elseif(in STREQUAL "PREFIX")
      list(APPEND prefix "${a}")
    elseif(in STREQUAL "OUTPUT_FILE")
      set(out_to OUTPUT_FILE "${a}")
    endif()
    math(EXPR i "${i} + 1")
  endwhile()
  execute_process(
    COMMAND ${prefix} ${EMULATOR} ${command}
    WORKING_DIRECTORY "${SCRATCH}"
    RESULT_VARIABLE s
    ${out_to}
    ERROR_VARIABLE e)
  string(REPLACE "\r" "" o "${o}")
  string(REPLACE "\r" "" e "${e}")
  set(status "${s}" PARENT_SCOPE)
  set(out "${o}" PARENT_SCOPE)
  set(err "${e}" PARENT_SCOPE)
endfunction()

function(fail msg)
  set_property(GLOBAL APPEND_STRING PROPERTY harness_failures "${msg}\n")
endfunction()

# compare(what got golden): the text must be the golden file's (a file
# not there is empty). Sets `same`. One that differs is also kept in the
# scratch folder as got-<file>; under RAVELOR_REGOLD=1 it becomes the
# golden file.
function(compare what got golden)
  set(want "")
  if(EXISTS "${golden}")
    file(READ "${golden}" want)
  endif()
  if("${got}" STREQUAL "${want}")
    set(same TRUE PARENT_SCOPE)
    return()
  endif()
  if("$ENV{RAVELOR_REGOLD}" STREQUAL "1")
    file(WRITE "${golden}" "${got}")
    message(STATUS "${what}: rewrote ${golden}")
    set(same TRUE PARENT_SCOPE)
    return()
  endif()
  get_filename_component(g "${golden}" NAME)
  file(WRITE "${SCRATCH}/got-${g}" "${got}")
  fail("${what}: got\n[${got}]\nwant (${golden})\n[${want}]")
  set(same FALSE PARENT_SCOPE)
endfunction()

# check_text(what got [golden]): as compare(), or, with no golden file
# named, the text must be empty.
function(check_text what got)
  if(ARGC GREATER 2 AND NOT "${ARGV2}" STREQUAL "")
    compare("${what}" "${got}" "${ARGV2}")
  elseif(NOT "${got}" STREQUAL "")
    fail("${what}: got\n[${got}]\nwant nothing")
  endif()
endfunction()

function(check_status want)
  if(NOT "${status}" STREQUAL "${want}")
    fail("status: got '${status}', want '${want}'")
  endif()
endfunction()

# The end of a run: every failure told, and the scratch folder kept for a
# look; or it goes.
function(finish)
  get_property(failures GLOBAL PROPERTY harness_failures)
  if(failures)
    message(FATAL_ERROR "${failures}(scratch folder kept: ${SCRATCH})")
  endif()
  file(REMOVE_RECURSE "${SCRATCH}")
endfunction()
