# Sourced by the test scripts that can find the machine without what they
# need.
#
# skip <reason>: the one way a case gives up for want of something the
# machine lacks: exit 77 (ctest: skipped). Where everything is meant to be
# there (RAVELOR_NO_SKIP=1, as in CI) that is a failure, so that a suite
# which never ran cannot pass.
skip() {
  if [[ ${RAVELOR_NO_SKIP:-} == 1 ]]; then
    echo "FAIL: would skip, but RAVELOR_NO_SKIP=1: $*" >&2
    exit 1
  fi
  echo "SKIP: $*"
  exit 77
}
