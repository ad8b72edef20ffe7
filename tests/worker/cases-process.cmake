# Worker cases: process. worker_case() is in CMakeLists.txt; the cases are in cases-process.sh.
worker_case(std_closed_0 std_closed 0)
worker_case(std_closed_1 std_closed 1)
worker_case(std_closed_2 std_closed 2)
worker_case(by_hand by_hand)
if(NOT WIN32)
  # The driver's children, loop devices, a parent of another name, and
  # the memory a process holds.
  worker_case(driver_killed_kill driver_killed KILL)
  worker_case(driver_killed_term driver_killed TERM)
  worker_case(lock_late lock_late)
  worker_case(layout_late layout_late)
  worker_case(started_late started_late)
  worker_case(buffers buffers)
  worker_case(board board)
  worker_case(board_apart board_apart)
  worker_case(board_full board_full)
endif()
