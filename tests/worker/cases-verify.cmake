# Worker cases: checked data (PLOMET_VERIFY=1). worker_case() is in
# CMakeLists.txt; the cases are in cases-verify.sh.
worker_case(verify_refused verify_refused)
worker_case(verify_corrupt verify_corrupt byte)
worker_case(verify_magic verify_corrupt magic)
worker_case(verify_misplaced verify_misplaced)
if(NOT WIN32)
  worker_case(verify_clean verify_clean)
  worker_case(verify_untracked verify_untracked)
  worker_case(verify_unstamped verify_unstamped)
  # The heaviest sharing, on a loop device of 512-byte sectors and on files.
  foreach(on loop file tmpfs)
    worker_case(verify_shared_${on} verify_shared ${on})
    list(APPEND many worker.verify_shared_${on})
  endforeach()
  worker_case(verify_torn_loop verify_torn_loop)
  # Written and read at other block sizes over the same bytes.
  worker_case(verify_sizes verify_sizes)
  # Repeated until a false alarm would show, on few processors kept busy.
  set_tests_properties(worker.verify_torn_loop PROPERTIES TIMEOUT 600)
  list(APPEND many worker.verify_torn_loop)
  # Many copies at once, alone: the load they make would make the copies
  # of cases running beside them late for their start.
  set_tests_properties(worker.verify_clean ${many} PROPERTIES RUN_SERIAL TRUE)
  # Writes lost below the worker, by a shim preloaded into the copy.
  add_library(lose SHARED ${CMAKE_CURRENT_SOURCE_DIR}/lose.cc)
  target_link_libraries(lose PRIVATE ${CMAKE_DL_LIBS})
  worker_case(verify_stale verify_stale $<TARGET_FILE:lose>)
  # Reads torn below the worker, by another.
  add_library(tear SHARED ${CMAKE_CURRENT_SOURCE_DIR}/tear.cc)
  target_link_libraries(tear PRIVATE ${CMAKE_DL_LIBS})
  worker_case(verify_torn verify_torn $<TARGET_FILE:tear>)
  foreach(on file loop)
    worker_case(verify_earlier_${on} verify_earlier $<TARGET_FILE:lose> ${on})
  endforeach()
endif()
