# What `cmake --install` puts where, and the packages CPack makes of it:
# on Linux (prefix /usr) two Debian packages, ravelor and, where MPI was
# found, ravelor-mpi with ravelor-sweep-mpi alone, so that ravelor pulls in
# no MPI library; a zip on Windows.
#
# Linux: the driver finds its worker only in its own folder, so the two sit
# together in lib/ravelor; bin/ravelor is a small front that runs the
# driver there, and ravelor-sweep looks there from bin/.
if(RAVELOR_OS STREQUAL linux)
  set(mpi FALSE)
  if(TARGET ravelor-sweep-mpi)
    set(mpi TRUE)
  endif()

  install(TARGETS ravelor plomet RUNTIME DESTINATION lib/ravelor COMPONENT ravelor)
  # The front says the version it was built with.
  configure_file(packaging/ravelor ${CMAKE_BINARY_DIR}/packaging/ravelor @ONLY)
  install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/ravelor DESTINATION bin COMPONENT ravelor)
  install(TARGETS ravelor-sweep RUNTIME DESTINATION bin COMPONENT ravelor)
  if(mpi)
    install(TARGETS ravelor-sweep-mpi RUNTIME DESTINATION bin COMPONENT mpi)
  endif()

  # Manual pages and the changelog, compressed as Debian keeps them.
  set(docs "")
  foreach(src man/ravelor.1 man/plomet.1 man/ravelor-sweep.1 man/ravelor-sweep-mpi.1 packaging/changelog)
    get_filename_component(name ${src} NAME)
    set(out ${CMAKE_BINARY_DIR}/packaging/${name}.gz)
    add_custom_command(OUTPUT ${out}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
                       COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/${src} > ${out}
                       DEPENDS ${PROJECT_SOURCE_DIR}/${src} VERBATIM)
    list(APPEND docs ${out})
  endforeach()
  add_custom_target(packaging_docs ALL DEPENDS ${docs})
  set(gz ${CMAKE_BINARY_DIR}/packaging)
  install(FILES ${gz}/ravelor.1.gz ${gz}/plomet.1.gz ${gz}/ravelor-sweep.1.gz
          DESTINATION share/man/man1 COMPONENT ravelor)

  # One completion for every program in bin/, under each one's name, which
  # bash-completion loads it by.
  foreach(name ravelor ravelor-sweep)
    install(FILES packaging/ravelor-sweep.bash DESTINATION share/bash-completion/completions
            RENAME ${name} COMPONENT ravelor)
  endforeach()
  # Each package keeps its own license and changelog.
  # The README and the reference pages it links, beside it as in the tree.
  install(FILES README.md DESTINATION share/doc/ravelor COMPONENT ravelor)
  install(DIRECTORY docs DESTINATION share/doc/ravelor COMPONENT ravelor)
  install(FILES LICENSE DESTINATION share/doc/ravelor RENAME copyright COMPONENT ravelor)
  install(FILES ${gz}/changelog.gz DESTINATION share/doc/ravelor COMPONENT ravelor)
  if(mpi)
    install(FILES ${gz}/ravelor-sweep-mpi.1.gz DESTINATION share/man/man1 COMPONENT mpi)
    install(FILES packaging/ravelor-sweep.bash DESTINATION share/bash-completion/completions
            RENAME ravelor-sweep-mpi COMPONENT mpi)
    install(FILES LICENSE DESTINATION share/doc/ravelor-mpi RENAME copyright COMPONENT mpi)
    install(FILES ${gz}/changelog.gz DESTINATION share/doc/ravelor-mpi COMPONENT mpi)
  endif()

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL ravelor)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://ravelor.invalid/")
  set(CPACK_DEBIAN_RAVELOR_PACKAGE_NAME ravelor)
  set(CPACK_DEBIAN_RAVELOR_PACKAGE_RECOMMENDS bash-completion)
  set(CPACK_DEBIAN_RAVELOR_PACKAGE_SUGGESTS "gnuplot-nox, fio")
  # Each package's first line of description is its summary: CPack adds
  # none of its own while CPACK_PACKAGE_DESCRIPTION_SUMMARY is left unset.
  string(CONCAT CPACK_DEBIAN_RAVELOR_DESCRIPTION
      "throughput of block devices under many concurrent workers\n"
      "ravelor starts up to 254 copies of its worker at one moment with one\n"
      "workload (read and random shares, block size, block range, seed,\n"
      "operations per copy, devices) and prints one line: copies, ms per\n"
      "operation of one copy, operations and KiB per second of all.\n"
      "ravelor-sweep runs it over copy counts and reports latency percentiles\n"
      "from the copies' own records, as a table, CSV and JSON. Writes are\n"
      "refused on devices that anything else uses.")
  if(mpi)
    list(APPEND CPACK_COMPONENTS_ALL mpi)
    set(CPACK_DEBIAN_MPI_PACKAGE_NAME ravelor-mpi)
    # The same version of the driver and worker it runs on each host.
    set(CPACK_COMPONENT_MPI_DEPENDS ravelor)
    set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
    # mpirun starts it; under Slurm, srun does.
    set(CPACK_DEBIAN_MPI_PACKAGE_RECOMMENDS "bash-completion, openmpi-bin")
    set(CPACK_DEBIAN_MPI_PACKAGE_SUGGESTS "")
    string(CONCAT CPACK_DEBIAN_MPI_DESCRIPTION
        "ravelor-sweep on many hosts at once, over MPI\n"
        "ravelor-sweep-mpi runs the sweep of ravelor-sweep on every host of an\n"
        "MPI job together, one rank to a host: each host's copies start within\n"
        "the barrier's skew, and rank 0 reports a row per host and one for all\n"
        "hosts, from their merged records.")
  endif()
else()
  # Windows: everything side by side, as the driver wants its worker.
  install(TARGETS ravelor plomet ravelor-sweep RUNTIME DESTINATION .)
  install(FILES README.md LICENSE DESTINATION .)
  install(DIRECTORY docs DESTINATION .)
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
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
include(CPack)
