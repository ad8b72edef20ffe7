cmake_minimum_required(VERSION 3.25)

# A file a test script made, compared with its golden file as the harness
# compares its runs' texts (tests/support/harness.cmake), RAVELOR_REGOLD=1
# and all; status 1, and both texts told, where they differ:
#
#   cmake -DWHAT=<what> -DGOT=<file> -DGOLDEN=<golden file> -P compare.cmake
#
# The text is kept beside the file as got-<golden file's name>.

include(${CMAKE_CURRENT_LIST_DIR}/harness.cmake)

get_filename_component(SCRATCH "${GOT}" DIRECTORY)
file(READ "${GOT}" got)
compare("${WHAT}" "${got}" "${GOLDEN}")
get_property(failures GLOBAL PROPERTY harness_failures)
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
