# The @NAME@ masks below are text, not variable references.
cmake_minimum_required(VERSION 3.25)

# Runs the built sweep once in a scratch folder of its own, with the real
# driver beside it and the stand-in worker (--plomet @STANDIN@), and checks
# what it printed and wrote, with the shared harness
# (tests/support/harness.cmake).
#
#   SWEEP, STANDIN   the built programs; EMULATOR runs them where needed
#   SCRATCH          the folder, made anew and removed after a pass; it holds
#                    scratch.img (the device of the runs, never opened by
#                    the stand-in) and work/, given as --workdir
#   ARGS             the sweep's arguments, separated by "|"; @STANDIN@
#                    stands for the stand-in's path
#   TOLD             what the stand-in is told to do, in its STANDIN
#   VARS             more of the sweep's environment, K=V separated by "|"
#   TMPDIR_RUNS      no --workdir: the runs' folders go to the system's
#                    temporary folder, here SCRATCH/tmp (POSIX only)
#   STATUS           the expected exit status
#   OUT              golden file of standard output (none: it must be empty)
#   ERR              golden file of standard error, or
#   ERR_LINE         its one line (none of either: it must be empty)
#   CSV, JSON        golden files of out.csv and out.json; CSV_BEFORE,
#                    JSON_BEFORE, text out.csv or out.json holds before the
#                    run
#   KEPT             the number of records the runs' folders must keep;
#                    without it the sweep must leave work/ empty
#   SATURATION       ON: the stand-in's device makes the saturation point
#                    known, and only its ops/s (the driver's) is masked
#
# Before the comparison, what differs from one machine and run to the next
# is masked: the scratch folder (@SCRATCH@, with "/" after it), the host
# (@HOST@), times (@TIME@), process ids (@PID@), the sweep's folder name
# (@FOLDER@), the driver's own figures, which come from its clock (~), and
# in the JSON lines the system, its processors and the block device under
# the file (@SYSTEM@, @CPU@, @N@, @DEVICE@, @BOOL@, @MODEL@, @SCHEDULER@,
# @CACHE@), and how busy
# the host's processors were (@BUSY@; the line that says so goes). They must
# still be there in their format. The saturation point
# comes from those figures too: without SATURATION its line is
# @SATURATION@.

include(${CMAKE_CURRENT_LIST_DIR}/../support/harness.cmake)

scratch_anew()
file(MAKE_DIRECTORY "${SCRATCH}/work")
file(WRITE "${SCRATCH}/scratch.img" "the user's data\n")
foreach(k CSV JSON)
  if(DEFINED ${k}_BEFORE)
    string(TOLOWER ${k} ext)
    file(WRITE "${SCRATCH}/out.${ext}" "${${k}_BEFORE}")
  endif()
endforeach()

string(REPLACE "@STANDIN@" "${STANDIN}" args "${ARGS}")
string(REPLACE "|" ";" args "${args}")
set(vars "")
if(DEFINED TOLD)
  list(APPEND vars "STANDIN=${TOLD}")
endif()
if(DEFINED VARS)
  string(REPLACE "|" ";" more "${VARS}")
  list(APPEND vars ${more})
endif()
if(DEFINED TMPDIR_RUNS)
  file(MAKE_DIRECTORY "${SCRATCH}/tmp")
  list(APPEND vars "TMPDIR=${SCRATCH}/tmp")
else()
  list(PREPEND args --workdir work)
endif()
set(env "")
if(vars)
  set(env ${CMAKE_COMMAND} -E env ${vars})
endif()
run(PREFIX ${env} COMMAND "${SWEEP}" ${args})

# How the sweep writes the scratch folder: under Wine a path of drive Z:.
set(shown "${SCRATCH}")
if(EMULATOR)
  string(REPLACE "/" "\\" shown "Z:${SCRATCH}")
endif()
string(REPLACE "\\" "\\\\" shown_json "${shown}")

set(num "(-?[0-9]+\\.[0-9]+|-?inf|nan)")
function(masked text out_var)
  set(t "${text}")
  # The files' CRLF of Windows' text mode (the harness takes them out of
  # what the sweep printed).
  string(REPLACE "\r" "" t "${t}")
  foreach(s IN ITEMS "${shown_json}\\\\" "${shown}\\" "${shown_json}" "${shown}")
    string(REPLACE "${s}" "@SCRATCH@/" t "${t}")
  endforeach()
  string(REPLACE "@SCRATCH@//" "@SCRATCH@/" t "${t}")
  string(REPLACE "@SCRATCH@/work\\" "@SCRATCH@/work/" t "${t}")
  string(REGEX REPLACE "(ravelor-sweep [0-9.]+ on )[^:]*:" "\\1@HOST@:" t "${t}")
  # The MPI program's name and the JSON lines' format name are no folder's.
  string(REPLACE "ravelor-sweep-mpi" "@MPI@" t "${t}")
  string(REPLACE "\"format\":\"ravelor-sweep-run\"" "\"format\":@RUN_FORMAT@" t "${t}")
  string(REGEX REPLACE "ravelor-sweep-[^ \n]*" "ravelor-sweep-@FOLDER@" t "${t}")
  string(REPLACE "\"format\":@RUN_FORMAT@" "\"format\":\"ravelor-sweep-run\"" t "${t}")
  string(REPLACE "@MPI@" "ravelor-sweep-mpi" t "${t}")
  string(REGEX REPLACE "copy [0-9]+ " "copy @PID@ " t "${t}")
  string(REGEX REPLACE "standin-[0-9]+\\.json" "standin-@PID@.json" t "${t}")
  # Table rows: copies, runs, then the driver's ops/s and KiB/s with their
  # spreads.
  string(REGEX REPLACE
         "\n( *[0-9]+ +[0-9]+/[0-9]+) +${num} +([0-9]+\\.[0-9]%|-) +${num} +([0-9]+\\.[0-9]%|-)"
         "\n\\1           ~       ~           ~       ~" t "${t}")
  if(DEFINED SATURATION)
    string(REGEX REPLACE "\n(saturates at [0-9]+ copies: )[0-9]+\\.[0-9] ops/s" "\n\\1~ ops/s" t "${t}")
  else()
    string(REGEX REPLACE "\n(saturates at|does not saturate by) [^\n]*" "\n@SATURATION@" t "${t}")
  endif()
  # CSV rows: time and host first; the driver's figures after the devices,
  # the count and the repeat (a failed run has none).
  string(REGEX REPLACE "\n[0-9]+-[0-9]+-[0-9]+T[0-9]+:[0-9]+:[0-9]+Z,[^,]*," "\n@TIME@,@HOST@," t "\n${t}")
  string(REGEX REPLACE "^\n" "" t "${t}")
  string(REGEX REPLACE "(scratch\\.img,[0-9]+,[0-9]+),${num},${num},${num}," "\\1,~,~,~," t "${t}")
  # JSON lines.
  string(REGEX REPLACE "\"time\":\"[^\"]*\",\"host\":\"[^\"]*\"" "\"time\":\"@TIME@\",\"host\":\"@HOST@\"" t "${t}")
  # Where the run was made: the system, its processors, and what the
  # system says of the device under each file (sizes are the files').
  set(str "(\"[^\"]*\"|null)")
  string(REGEX REPLACE "{\"host\":\"[^\"]*\",\"system\":${str},\"cpu\":{\"model\":${str},\"count\":([0-9]+|null)}"
         "{\"host\":\"@HOST@\",\"system\":@SYSTEM@,\"cpu\":{\"model\":@CPU@,\"count\":@N@}" t "${t}")
  string(REGEX REPLACE ",\"device\":${str},\"logical_block_size\":([0-9]+|null),\"physical_block_size\":([0-9]+|null),\"rotational\":(true|false|null),\"model\":${str},\"scheduler\":${str},\"nr_requests\":([0-9]+|null),\"write_cache\":${str}}"
         ",\"device\":@DEVICE@,\"logical_block_size\":@N@,\"physical_block_size\":@N@,\"rotational\":@BOOL@,\"model\":@MODEL@,\"scheduler\":@SCHEDULER@,\"nr_requests\":@N@,\"write_cache\":@CACHE@}" t "${t}")
  string(REGEX REPLACE "\"driver\":{\"ms_per_op\":(${num}|null),\"ops_per_sec\":(${num}|null),\"kib_per_sec\":(${num}|null)}"
         "\"driver\":~" t "${t}")
  # How busy the host's processors were is the machine's, not the runs':
  # its figures (JSON, and the CSV's two columns the header names)
  # and the line under a count that something else kept them busy.
  string(REGEX REPLACE "\"host_busy_pct\":(${num}|null),\"host_busy_beyond_copies_pct\":(${num}|null)"
         "\"host_busy_pct\":@BUSY@,\"host_busy_beyond_copies_pct\":@BUSY@" t "${t}")
  string(REGEX REPLACE "{\"host\":\"[^\"]*\",\"busy_pct\":(${num}|null),\"beyond_copies_pct\":(${num}|null)}"
         "{\"host\":\"@HOST@\",\"busy_pct\":@BUSY@,\"beyond_copies_pct\":@BUSY@}" t "${t}")
  string(FIND "${t}" "\n" nl)
  if(t MATCHES "^time,host," AND nl GREATER 0)
    string(SUBSTRING "${t}" 0 ${nl} head)
    string(REPLACE "," ";" cols "${head}")
    list(FIND cols host_busy_pct at)
    if(at GREATER 0)
      string(SUBSTRING "${t}" ${nl} -1 rows)
      string(REPEAT "[^,\n]*," ${at} before)
      string(REGEX REPLACE "\n(${before})[^,\n]*,[^,\n]*" "\n\\1@BUSY@,@BUSY@" rows "${rows}")
      set(t "${head}${rows}")
    endif()
  endif()
  string(REGEX REPLACE "\n *the host's processors were [^\n]* beyond the copies' own: [^\n]*" "" t "${t}")
  # The device's own view of the stand-in's runs is that of the disk under
  # the build, which all else on the machine uses too: masked, in its
  # format (whether it has counters, up to the end of its list of hosts,
  # the first "]}]}"), and the line that says its reads were the cache's.
  string(REGEX REPLACE "\"device\":{\"counters\":(true|false)([^]]|\\][^}]|\\]}[^]]|\\]}\\][^}])*\\]}\\]}"
         "\"device\":@DEVICE_VIEW@" t "${t}")
  # And so its view over the slots: none where it has no counters.
  string(REGEX REPLACE "\"device_over_time\":(null|{\"slot_ms\":([^]]|\\][^}]|\\]}[^]]|\\]}\\][^}])*\\]}\\]})"
         "\"device_over_time\":@DEVICE_OVER_TIME@" t "${t}")
  string(REGEX REPLACE "\nreads at [^\n]* were served from the system's cache, not the device[^\n]*" "" t "${t}")
  # Whether that disk has counters at all is the machine's too (none where
  # the build is on tmpfs, none on Windows).
  string(REGEX REPLACE "\nno device counters for [^\n]*" "" t "${t}")
  set(${out_var} "${t}" PARENT_SCOPE)
endfunction()

# The same of the CSV's columns of the device's view (dev_...), by the
# header above each row: each is ~, empty or not, as the disk under the
# build may have done no reads or no writes meanwhile.
function(masked_dev_columns text out_var)
  string(REPLACE ";" "@SEMICOLON@" t "${text}")
  string(REPLACE "\n" ";" lines "${t}")
  set(cols "")
  set(out "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^time,host,")
      set(cols "")
      string(REPLACE "," ";" names "${line}")
      set(i 0)
      foreach(n IN LISTS names)
        if(n MATCHES "^dev_")
          list(APPEND cols ${i})
        endif()
        math(EXPR i "${i} + 1")
      endforeach()
      set(new "${line}")
    elseif(cols)
      set(rest "${line}")
      set(new "")
      set(i 0)
      while(rest MATCHES "^(\"([^\"]|\"\")*\"|[^,\"]*)(,?)(.*)$")
        set(field "${CMAKE_MATCH_1}")
        set(comma "${CMAKE_MATCH_3}")
        set(rest "${CMAKE_MATCH_4}")
        list(FIND cols ${i} at)
        if(NOT at EQUAL -1)
          set(field "~")
        endif()
        string(APPEND new "${field}${comma}")
        math(EXPR i "${i} + 1")
        if(comma STREQUAL "")
          break()
        endif()
      endwhile()
    else()
      set(new "${line}")
    endif()
    list(APPEND out "${new}")
  endforeach()
  string(REPLACE ";" "\n" t "${out}")
  string(REPLACE "@SEMICOLON@" ";" t "${t}")
  set(${out_var} "${t}" PARENT_SCOPE)
endfunction()

check_status("${STATUS}")

masked("${out}" out)
check_text(stdout "${out}" "${OUT}")

masked("${err}" err)
if(DEFINED ERR_LINE)
  if(NOT err STREQUAL "${ERR_LINE}\n")
    fail("stderr: got\n[${err}]\nwant\n[${ERR_LINE}\n]")
  endif()
else()
  check_text(stderr "${err}" "${ERR}")
endif()

foreach(k CSV JSON)
  string(TOLOWER ${k} ext)
  if(DEFINED ${k})
    if(EXISTS "${SCRATCH}/out.${ext}")
      file(READ "${SCRATCH}/out.${ext}" got)
      masked("${got}" got)
      if(ext STREQUAL "csv")
        masked_dev_columns("${got}" got)
      endif()
      compare("out.${ext}" "${got}" "${${k}}")
    else()
      fail("no out.${ext}")
    endif()
  endif()
endforeach()

# Nothing of the user's moved or removed, and nothing of the sweep's left
# but the files asked for.
file(READ "${SCRATCH}/scratch.img" data)
if(NOT data STREQUAL "the user's data\n")
  fail("scratch.img was changed")
endif()
file(GLOB here RELATIVE "${SCRATCH}" "${SCRATCH}/*")
list(REMOVE_ITEM here scratch.img work tmp)
list(FILTER here EXCLUDE REGEX "^got-")
if(DEFINED CSV OR DEFINED CSV_BEFORE)
  list(REMOVE_ITEM here out.csv)
endif()
if(DEFINED JSON OR DEFINED JSON_BEFORE)
  list(REMOVE_ITEM here out.json)
endif()
if(here)
  fail("the sweep left in its working folder: ${here}")
endif()
if(NOT EXISTS "${STANDIN}")
  fail("the worker it was given is gone")
endif()
file(GLOB_RECURSE left RELATIVE "${SCRATCH}" LIST_DIRECTORIES true "${SCRATCH}/work/*" "${SCRATCH}/tmp/*")
if(DEFINED KEPT)
  file(GLOB kept "${SCRATCH}/work/*/*/records/*.json")
  list(LENGTH kept nkept)
  if(NOT nkept EQUAL KEPT)
    fail("records kept: got ${nkept}, want ${KEPT}")
  endif()
  list(FILTER left EXCLUDE REGEX "^work/ravelor-sweep-[^/]*(/[^/]*(/records(/[^/]*\\.json)?)?)?$")
  if(left)
    fail("left beside the records: ${left}")
  endif()
elseif(left)
  fail("the sweep left behind: ${left}")
endif()

finish()
