# shellcheck shell=bash
# Sourced by the test scripts that compare a file they made with a golden
# file.
#
# golden <what> <golden file> <file>: the file holds the golden file's
# text, compared as the harness compares (tests/support/compare.cmake):
# with RAVELOR_REGOLD=1 a golden file that differs is written anew.
golden_compare=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/compare.cmake
golden() {
  cmake -DWHAT="$1" -DGOLDEN="$2" -DGOT="$3" -P "$golden_compare" >&2
}
