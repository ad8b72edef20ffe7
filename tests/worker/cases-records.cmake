# The copies' records: on files in every build, on a loop device on Linux.
worker_case(records_file records_file)
worker_case(records_failed records_failed)
worker_case(records_bad_dir records_bad_dir)
# Slots and CPU time from a real run, under Wine too.
worker_case(records_slots records_slots default)
worker_case(records_slots_1ms records_slots 1)
worker_case(records_slot_refused records_slot_refused)
if(NOT WIN32)
  worker_case(records_loop records_loop)
endif()
if(NOT WIN32)
  # Links planted where records go, on a file system with unnamed files
  # and on one without.
  foreach(fs tmpfs fuse2fs)
    worker_case(records_planted_tmp_${fs} records_planted ${fs} tmp)
    worker_case(records_planted_final_${fs} records_planted ${fs} final)
    worker_case(records_taken_${fs} records_taken ${fs})
  endforeach()
  worker_case(records_no_room_tmpfs records_no_room tmpfs)
  worker_case(records_no_room_fat records_no_room fat)
  # A run that outgrows its record's room, on a full file system.
  worker_case(records_outgrown records_outgrown)
endif()
