# Header-only libraries from Debian's packages, usable by the Windows cross
# build as well: only the library's own folder is put on the include path,
# through a link in the build tree, never /usr/include, whose C library
# headers are not Windows'.
#
#   host_headers(<target> <folder> <a header in it>)
function(host_headers target folder header)
  find_path(${target}_root NAMES ${folder}/${header} PATHS /usr/include
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ${target}_root)
    message(FATAL_ERROR "${folder}/${header} not found in /usr/include (scripts/install-deps installs it)")
  endif()
  set(dir ${CMAKE_BINARY_DIR}/host-headers/${target})
  file(MAKE_DIRECTORY ${dir})
  file(CREATE_LINK ${${target}_root}/${folder} ${dir}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${dir})
endfunction()
