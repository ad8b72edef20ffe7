# What `cmake --install` puts where, and the packages CPack makes of it:
# a Debian package on Linux (prefix /usr), a zip on Windows.
#
# Linux: the driver finds its worker only in its own folder, so the two sit
# together in lib/ravelor; bin/ravelor is a small front that runs the
# driver there, and ravelor-sweep looks there from bin/.
if(RAVELOR_OS STREQUAL linux)
  install(TARGETS ravelor plomet RUNTIME DESTINATION lib/ravelor)
  # The front says the version it was built with.
  configure_file(packaging/ravelor ${CMAKE_BINARY_DIR}/packaging/ravelor @ONLY)
  install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/ravelor DESTINATION bin)
  install(TARGETS ravelor-sweep RUNTIME DESTINATION bin)
  if(TARGET ravelor-sweep-mpi)
    install(TARGETS ravelor-sweep-mpi RUNTIME DESTINATION bin)
  endif()

  # Manual pages and the changelog, compressed as Debian keeps them.
  set(docs "")
  set(pages ravelor plomet ravelor-sweep)
  if(TARGET ravelor-sweep-mpi)
    list(APPEND pages ravelor-sweep-mpi)
  endif()
  list(TRANSFORM pages PREPEND ${PROJECT_SOURCE_DIR}/man/)
  list(TRANSFORM pages APPEND .1)
  foreach(src ${pages} ${PROJECT_SOURCE_DIR}/packaging/changelog)
    get_filename_component(name ${src} NAME)
    set(out ${CMAKE_BINARY_DIR}/packaging/${name}.gz)
    add_custom_command(OUTPUT ${out}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
                       COMMAND gzip -9n -c ${src} > ${out}
                       DEPENDS ${src} VERBATIM)
    list(APPEND docs ${out})
    if(name MATCHES "[.]1$")
      install(FILES ${out} DESTINATION share/man/man1)
    else()
      install(FILES ${out} DESTINATION share/doc/ravelor)
    endif()
  endforeach()
  add_custom_target(packaging_docs ALL DEPENDS ${docs})

  # One completion for every program in bin/, under each one's name, which
  # bash-completion loads it by.
  set(completed ravelor ravelor-sweep)
  if(TARGET ravelor-sweep-mpi)
    list(APPEND completed ravelor-sweep-mpi)
  endif()
  foreach(name ${completed})
    install(FILES packaging/ravelor-sweep.bash DESTINATION share/bash-completion/completions
            RENAME ${name})
  endforeach()
  install(FILES README.md DESTINATION share/doc/ravelor)
  install(FILES LICENSE DESTINATION share/doc/ravelor RENAME copyright)
  install(FILES packaging/lintian-overrides DESTINATION share/lintian/overrides RENAME ravelor)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnuplot-nox, fio")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bash-completion)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://ravelor.invalid/")
else()
  # Windows: everything side by side, as the driver wants its worker.
  install(TARGETS ravelor plomet ravelor-sweep RUNTIME DESTINATION .)
  install(FILES README.md LICENSE DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ravelor-${PROJECT_VERSION}-win32)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
endif()

# The programs as released, without the build's debug information and
# symbols (CMAKE_STRIP: the cross strip in a Windows build).
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_NAME ravelor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The ravelor developers")
set(CPACK_PACKAGE_CONTACT "The ravelor developers <dev@ravelor.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "throughput of block devices under many concurrent workers")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "ravelor starts up to 254 copies of its worker at one moment with one\n"
    "workload (read and random shares, block size, block range, seed,\n"
    "operations per copy, devices) and prints one line: copies, ms per\n"
    "operation of one copy, operations and kilobytes per second of all.\n"
    "ravelor-sweep runs it over copy counts and reports latency percentiles\n"
    "from the copies' own records, as a table, CSV and JSON. Writes are\n"
    "refused on devices that anything else uses.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
include(CPack)
