# Worker cases: guard. worker_case() is in CMakeLists.txt; the cases are in cases-guard.sh.
# Loop devices, mounts and swap: Linux only.
if(NOT WIN32)
  worker_case(guard_part_of_mounted guard_part_of_mounted)
  worker_case(guard_backing_file guard_backing file)
  worker_case(guard_backing_second_loop guard_backing second_loop)
  worker_case(guard_backing_unused guard_backing unused)
  worker_case(guard_backing_device_lower guard_backing_device lower)
  worker_case(guard_backing_device_upper guard_backing_device upper)
  worker_case(guard_other_namespace guard_other_namespace)
  worker_case(guard_node_removed guard_node_removed)
  worker_case(guard_journal guard_journal)
  worker_case(guard_read_only_loop guard_read_only loop)
  worker_case(guard_read_only_file guard_read_only file)
  worker_case(guard_mounted_in_wait guard_mounted_in_wait self)
  worker_case(guard_sibling_mounted_in_wait guard_mounted_in_wait sibling)
  worker_case(guard_swap guard_swap)
  worker_case(guard_part_beside_mounted guard_part_beside_mounted)
  worker_case(guard_reads_mounted guard_reads_mounted)
  worker_case(guard_many_copies guard_many_copies 254)
  # 254 copies at once starve whatever runs beside them, and the cases that
  # wait for copies to reach their start moment would see them late.
  set_tests_properties(worker.guard_many_copies PROPERTIES RUN_SERIAL TRUE)
endif()
