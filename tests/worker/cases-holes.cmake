# Worker cases: unwritten ranges. worker_case() is in CMakeLists.txt; the cases are in cases-holes.sh.
worker_case(holes_here holes_here)
if(NOT WIN32)
  # A file system of the case's own, on a loop device or tmpfs: Linux only.
  foreach(fs ext4 tmpfs)
    worker_case(holes_sparse_${fs} holes_refused ${fs} sparse)
    worker_case(holes_fallocated_${fs} holes_refused ${fs} fallocated)
    worker_case(holes_partial_${fs} holes_partial ${fs})
    worker_case(holes_written_${fs} holes_written ${fs})
    worker_case(holes_write_only_${fs} holes_write_only ${fs})
  endforeach()
endif()
