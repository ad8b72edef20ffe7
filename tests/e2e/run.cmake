cmake_minimum_required(VERSION 3.25)

# Runs the driver once in a scratch folder of its own and checks what it
# did, with the shared harness (tests/support/harness.cmake).
#
#   DRIVER, STANDIN   the built programs; EMULATOR runs them where needed
#   WORKER            copy: the stand-in as plomet.exe; missing; noexec: the
#                     stand-in without execute permission; text: a file
#                     that is no program; folder: a folder of that name
#   SCRATCH           the folder, made anew and removed after a pass
#   ARGS              the driver's arguments, separated by "|"
#   PREFIX            a command the driver is run under, words separated
#                     by "|" (env and its options, say)
#   STATUS            the expected exit status
#   OUT               golden file of standard output, or
#   LINE              standard output is one result line for this count,
#                     followed by the lines of golden file TAIL if given,
#                     or by text that the regular expression in golden
#                     file TAIL_RE matches whole
#   MIN_MS, MAX_MS    the first figure is at least, at most this
#   ERR               golden file of standard error (none: it must be empty)
#   CALLS             how many copies must have run
#   ARGLIST           golden file of the argument list every copy got
#   PAD               a last device of x's is added that makes the copies'
#                     command line, their arguments joined by blanks, this
#                     many characters long
#   LAUNCHER          the driver is started by this program (launch.exe) with
#                     the command line "r", a blank and ARGS joined by
#                     blanks, each as written, quotes and all; its own name
#                     is the short "r"
#   OUT_FILE          send standard output there instead of checking it
#   STARTS_MAY_OVERRUN  where starting the copies may take longer than the
#                     start allowance: the driver's line that says so, last,
#                     is taken out and then status 1 is wanted

include(${CMAKE_CURRENT_LIST_DIR}/../support/harness.cmake)

scratch_anew()
if(WORKER STREQUAL "copy" OR WORKER STREQUAL "noexec")
  file(COPY_FILE "${STANDIN}" "${SCRATCH}/plomet.exe")
  if(WORKER STREQUAL "noexec")
    file(CHMOD "${SCRATCH}/plomet.exe" PERMISSIONS OWNER_READ OWNER_WRITE)
  endif()
elseif(WORKER STREQUAL "text")
  file(WRITE "${SCRATCH}/plomet.exe" "not a program\n")
elseif(WORKER STREQUAL "folder")
  file(MAKE_DIRECTORY "${SCRATCH}/plomet.exe")
endif()

string(REPLACE "|" ";" args "${ARGS}")
string(REPLACE "|" ";" prefix "${PREFIX}")
if(DEFINED PAD)
  # "plomet.exe" and every argument but numprocs, the 8th, after a blank.
  set(len 10)
  set(i 0)
  foreach(a IN LISTS args)
    math(EXPR i "${i} + 1")
    if(NOT i EQUAL 8)
      string(LENGTH "${a}" n)
      math(EXPR len "${len} + 1 + ${n}")
    endif()
  endforeach()
  math(EXPR n "${PAD} - ${len} - 1")
  string(REPEAT "x" ${n} pad)
  list(APPEND args "${pad}")
endif()
set(out_to "")
if(DEFINED OUT_FILE)
  set(out_to OUTPUT_FILE "${OUT_FILE}")
endif()
if(DEFINED LAUNCHER)
  list(JOIN args " " line)
  file(WRITE "${SCRATCH}/cmdline" "r ${line}")
  run(${out_to} COMMAND "${LAUNCHER}" "${DRIVER}" cmdline)
else()
  run(${out_to} PREFIX ${prefix} COMMAND "${DRIVER}" ${args})
endif()

if(STARTS_MAY_OVERRUN)
  set(overrun "Error:  starting [0-9]+ cop(y|ies) took [0-9]+\\.[0-9][0-9][0-9] s, longer than the 3 s start allowance\n$")
  if(out MATCHES "${overrun}")
    message(STATUS "the starts took longer than the allowance")
    string(REGEX REPLACE "${overrun}" "" out "${out}")
    set(STATUS 1)
  endif()
endif()

check_status("${STATUS}")

if(DEFINED OUT)
  compare(stdout "${out}" "${OUT}")
elseif(DEFINED LINE)
  set(num "-?([0-9]+\\.[0-9][0-9][0-9]|inf|nan)")
  string(REGEX MATCH "^    ${LINE}\t            (${num})\t (${num})\t   (${num})\n" line "${out}")
  set(ms "${CMAKE_MATCH_1}")
  if(NOT line)
    fail("stdout: no result line for ${LINE} copies in\n[${out}]")
  else()
    string(LENGTH "${line}" n)
    string(SUBSTRING "${out}" ${n} -1 rest)
    if(DEFINED TAIL_RE)
      file(READ "${TAIL_RE}" re)
      string(REGEX MATCH "^${re}$" whole "${rest}")
      # An empty match would pass any regular expression on empty text.
      if(whole STREQUAL "" OR NOT whole STREQUAL rest)
        fail("stdout after the result line: got\n[${rest}]\nwant it to match\n[${re}]")
      endif()
    else()
      check_text("stdout after the result line" "${rest}" "${TAIL}")
    endif()
    if(DEFINED MIN_MS AND NOT ms GREATER_EQUAL MIN_MS)
      fail("first figure ${ms} is under ${MIN_MS}")
    endif()
    if(DEFINED MAX_MS AND NOT ms LESS_EQUAL MAX_MS)
      fail("first figure ${ms} is over ${MAX_MS}")
    endif()
  endif()
endif()

check_text(stderr "${err}" "${ERR}")

if(DEFINED CALLS)
  file(GLOB calls "${SCRATCH}/call-*")
  list(LENGTH calls ncalls)
  if(NOT ncalls EQUAL CALLS)
    fail("copies run: got ${ncalls}, want ${CALLS}")
  endif()
  if(DEFINED ARGLIST)
    foreach(c IN LISTS calls)
      file(READ "${c}" got)
      compare("arguments of ${c}" "${got}" "${ARGLIST}")
      if(NOT same)
        break()
      endif()
    endforeach()
  endif()
endif()

finish()
