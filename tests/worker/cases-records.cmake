# The copies' records: on files in every build, on a loop device on Linux.
worker_case(records_file records_file)
worker_case(records_failed records_failed)
worker_case(records_bad_dir records_bad_dir)
if(NOT WIN32)
  worker_case(records_loop records_loop)
endif()
