# Worker cases: transfers. worker_case() is in CMakeLists.txt; the cases are in cases-transfer.sh.
worker_case(writes_differ writes_differ)
if(NOT WIN32)
  # A copy seen waiting in /proc, and ramfs: Linux only.
  worker_case(short_read short_read)
  worker_case(no_direct no_direct)
  worker_case(transfers_recorded transfers_recorded)
endif()
