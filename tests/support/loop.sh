# Sourced by the tests that make loop devices.

# detach_loop DEV: detaches the test's loop device DEV. A detach fails
# while something else has the device open for a moment (another suite's
# look at every block device): tried again until it goes, and said if it
# never does.
detach_loop() {
  for _ in $(seq 100); do losetup -d "$1" 2>/dev/null && break; sleep 0.1; done
  losetup "$1" >/dev/null 2>&1 && echo "could not detach $1" >&2
}

# detach_stale DIR: detaches the loop devices still attached to files in
# DIR, the test's own scratch folder. An earlier run of the test that was
# killed (a timeout's SIGKILL) could not run its cleanup, and its devices
# would hold some of the system's few loop devices for good.
detach_stale() {
  local dir name back
  dir=$(realpath -m -- "$1")
  while read -r name back; do
    back=${back% (deleted)}
    [[ $back == "$dir"/* ]] && detach_loop "$name"
  done < <(losetup --list --noheadings -O NAME,BACK-FILE 2>/dev/null)
  return 0
}
