# Sourced by the tests that make loop devices.

# detach_loop DEV: detaches the test's loop device DEV. A detach fails
# while something else has the device open for a moment (another suite's
# look at every block device): tried again until it goes, and said if it
# never does.
detach_loop() {
  for _ in $(seq 100); do losetup -d "$1" 2>/dev/null && break; sleep 0.1; done
  losetup "$1" >/dev/null 2>&1 && echo "could not detach $1" >&2
}
