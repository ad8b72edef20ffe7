# Debian's hardening of what it builds into packages, here too, as the
# package is made from this build: the flags dpkg-buildflags adds for its
# hardening features (fortify, the stack protector, RELRO with immediate
# binding, PIE where the compiler does not make it anyway), taken as what
# its flags with every hardening feature have beyond those with none, so
# that its other flags (optimisation, debug information, paths) stay the
# build type's own. Fortify wants optimisation and gets in the sanitizers'
# way, so it is only in the build types that optimise, without them.
if(NOT RAVELOR_OS STREQUAL linux)
  return()
endif()
find_program(RAVELOR_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT RAVELOR_DPKG_BUILDFLAGS)
  message(STATUS "Not hardened as Debian's packages are: no dpkg-buildflags (Debian: dpkg-dev)")
  return()
endif()

# ravelor_buildflags(<var> <flags' name>): the flags of that name that
# hardening brings.
function(ravelor_buildflags var name)
  foreach(how all none)
    set(opt -all)
    if(how STREQUAL all)
      set(opt +all)
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=${opt}
                            ${RAVELOR_DPKG_BUILDFLAGS} --get ${name}
                    OUTPUT_VARIABLE out OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(${how} UNIX_COMMAND "${out}")
  endforeach()
  if(none)
    list(REMOVE_ITEM all ${none})
  endif()
  set(${var} ${all} PARENT_SCOPE)
endfunction()

ravelor_buildflags(cpp CPPFLAGS)
ravelor_buildflags(cxx CXXFLAGS)
ravelor_buildflags(ld LDFLAGS)
list(JOIN cxx " " cxx_shown)
list(JOIN ld " " ld_shown)
list(JOIN cpp " " cpp_shown)
if(RAVELOR_SANITIZE)
  set(cpp_shown "(and not ${cpp_shown}, beside the sanitizers)")
else()
  add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:${cpp}>")
  set(cpp_shown "(and ${cpp_shown} where optimised)")
endif()
message(STATUS "Hardened as Debian's packages are: ${cxx_shown} ${ld_shown} ${cpp_shown}")
add_compile_options(${cxx})
add_link_options(${ld})
