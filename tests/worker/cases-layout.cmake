# Worker cases: layout. worker_case() is in CMakeLists.txt; the cases are in cases-layout.sh.
worker_case(layout_long_name layout_long_name)
# Under Wine a signal ends the Windows process as TerminateProcess would.
worker_case(layout_stopped_int layout_stopped INT)
worker_case(layout_stopped_kill layout_stopped KILL)
if(NOT WIN32)
  # FUSE, mounts and /dev: Linux only.
  worker_case(layout_stopped_fat_int layout_stopped_fat INT)
  worker_case(layout_stopped_fat_kill layout_stopped_fat KILL)
  worker_case(layout_fat layout_fat)
  worker_case(layout_race layout_race)
  worker_case(layout_dev_bind layout_dev_bind)
  worker_case(layout_locked layout_locked)
  # Another program writing into the claim a layout on FAT takes its name
  # by, played by a shim preloaded into the copy.
  add_library(claim SHARED ${CMAKE_CURRENT_SOURCE_DIR}/claim.cc)
  target_link_libraries(claim PRIVATE ${CMAKE_DL_LIBS})
  worker_case(layout_claim_fat layout_claim_fat $<TARGET_FILE:claim>)
  foreach(fs fat tmpfs)
    worker_case(layout_taken_whole_${fs} layout_taken ${fs} whole)
    worker_case(layout_taken_short_${fs} layout_taken ${fs} short)
  endforeach()
endif()
