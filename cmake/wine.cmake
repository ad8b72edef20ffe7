# Tests of a Windows build run under Wine (the toolchain's emulator), all in
# one session: cmake/wine-session makes a fresh prefix and starts one
# wineserver before the first test and stops it after the last.

# Puts every test of the calling directory into that session. A no-op for
# native builds; call it at the end of each folder that adds tests.
function(wine_tests)
  if(NOT CMAKE_CROSSCOMPILING OR NOT CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine")
    return()
  endif()
  set(prefix ${CMAKE_BINARY_DIR}/wine)
  get_property(have GLOBAL PROPERTY ravelor_wine_session)
  if(NOT have)
    set_property(GLOBAL PROPERTY ravelor_wine_session ON)
    set(session ${PROJECT_SOURCE_DIR}/cmake/wine-session)
    add_test(NAME wine.start COMMAND bash ${session} start ${prefix})
    add_test(NAME wine.stop COMMAND bash ${session} stop ${prefix})
    set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine TIMEOUT 120)
    set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)
    # Once every folder is read, no test may be left outside the session.
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _wine_tests_check ${CMAKE_SOURCE_DIR})
  endif()
  set_property(GLOBAL APPEND PROPERTY ravelor_wine_dirs ${CMAKE_CURRENT_SOURCE_DIR})
  get_property(tests DIRECTORY PROPERTY TESTS)
  list(REMOVE_ITEM tests wine.start wine.stop)
  if(tests)
    set_tests_properties(${tests} PROPERTIES
      FIXTURES_REQUIRED wine
      ENVIRONMENT "WINEPREFIX=${prefix};WINEDEBUG=-all")
  endif()
endfunction()

# A test outside the session would run in ~/.wine, perhaps before the
# session's prefix is made.
function(_wine_tests_check dir)
  get_property(done GLOBAL PROPERTY ravelor_wine_dirs)
  get_property(tests DIRECTORY ${dir} PROPERTY TESTS)
  if(tests AND NOT dir IN_LIST done)
    message(FATAL_ERROR "${dir} adds tests that run under Wine: call wine_tests() at its end")
  endif()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d IN LISTS subdirs)
    _wine_tests_check(${d})
  endforeach()
endfunction()
