# Runs the driver once in a scratch folder of its own and checks what it did.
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

file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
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
if(DEFINED LAUNCHER)
  list(JOIN args " " line)
  file(WRITE "${SCRATCH}/cmdline" "r ${line}")
  set(command ${EMULATOR} "${LAUNCHER}" "${DRIVER}" cmdline)
else()
  set(command ${prefix} ${EMULATOR} "${DRIVER}" ${args})
endif()
if(DEFINED OUT_FILE)
  set(out_to OUTPUT_FILE "${OUT_FILE}")
else()
  set(out_to OUTPUT_VARIABLE out)
endif()
execute_process(
  COMMAND ${command}
  WORKING_DIRECTORY "${SCRATCH}"
  RESULT_VARIABLE status
  ${out_to}
  ERROR_VARIABLE err)
# Windows text mode writes CRLF.
string(REPLACE "\r" "" out "${out}")
string(REPLACE "\r" "" err "${err}")

if(STARTS_MAY_OVERRUN)
  set(overrun "Error:  starting [0-9]+ cop(y|ies) took [0-9]+\\.[0-9][0-9][0-9] s, longer than the 3 s start allowance\n$")
  if(out MATCHES "${overrun}")
    message(STATUS "the starts took longer than the allowance")
    string(REGEX REPLACE "${overrun}" "" out "${out}")
    set(STATUS 1)
  endif()
endif()

set(failures "")
macro(fail msg)
  string(APPEND failures "${msg}\n")
endmacro()

if(NOT status STREQUAL "${STATUS}")
  fail("status: got '${status}', want '${STATUS}'")
endif()

if(DEFINED OUT)
  file(READ "${OUT}" want)
  if(NOT out STREQUAL want)
    fail("stdout: got\n[${out}]\nwant\n[${want}]")
  endif()
elseif(DEFINED LINE)
  set(num "-?([0-9]+\\.[0-9][0-9][0-9]|inf|nan)")
  set(tail "")
  if(DEFINED TAIL)
    file(READ "${TAIL}" tail)
  endif()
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
    elseif(NOT rest STREQUAL tail)
      fail("stdout after the result line: got\n[${rest}]\nwant\n[${tail}]")
    endif()
    if(DEFINED MIN_MS AND NOT ms GREATER_EQUAL MIN_MS)
      fail("first figure ${ms} is under ${MIN_MS}")
    endif()
    if(DEFINED MAX_MS AND NOT ms LESS_EQUAL MAX_MS)
      fail("first figure ${ms} is over ${MAX_MS}")
    endif()
  endif()
endif()

set(want_err "")
if(DEFINED ERR)
  file(READ "${ERR}" want_err)
endif()
if(NOT err STREQUAL want_err)
  fail("stderr: got\n[${err}]\nwant\n[${want_err}]")
endif()

if(DEFINED CALLS)
  file(GLOB calls "${SCRATCH}/call-*")
  list(LENGTH calls ncalls)
  if(NOT ncalls EQUAL CALLS)
    fail("copies run: got ${ncalls}, want ${CALLS}")
  endif()
  if(DEFINED ARGLIST)
    file(READ "${ARGLIST}" want_argv)
    foreach(c IN LISTS calls)
      file(READ "${c}" got)
      if(NOT got STREQUAL want_argv)
        fail("arguments of ${c}: got\n[${got}]\nwant\n[${want_argv}]")
        break()
      endif()
    endforeach()
  endif()
endif()

if(failures)
  message(FATAL_ERROR "${failures}(scratch folder kept: ${SCRATCH})")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
