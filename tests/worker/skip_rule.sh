#!/usr/bin/env bash
# A loop device case run where it cannot be had (as a user other than
# root) skips with 77, and fails with RAVELOR_NO_SKIP=1:
#
#   skip_rule.sh <run.sh> <bin-dir> <recdump> <scratch>
#
# As root the case is run as nobody; as anyone else, as they are.
set -euo pipefail
run=$1 bin=$2 recdump=$3 scratch=$4
rm -rf "$scratch"
mkdir -p "$scratch"
trap 'rm -rf "$scratch"' EXIT
# The case makes and removes its own folder in here, as whoever it runs as.
chmod 1777 "$scratch"
as=()
[[ $(id -u) == 0 ]] && as=(setpriv --reuid=65534 --regid=65534 --clear-groups)

for rule in "" 1; do
  status=0
  env RAVELOR_NO_SKIP=$rule "${as[@]}" bash "$run" "$bin" "$recdump" "$scratch/case" "" loop_range >"$scratch/out" 2>&1 ||
    status=$?
  want=77 text="SKIP: "
  [[ -n $rule ]] && want=1 text="FAIL: would skip, but RAVELOR_NO_SKIP=1: "
  if ((status != want)) || ! grep -q "^$text" "$scratch/out"; then
    echo "RAVELOR_NO_SKIP=$rule: status $status, want $want and a line beginning '$text':" >&2
    cat "$scratch/out" >&2
    exit 1
  fi
done
echo "skips without RAVELOR_NO_SKIP, fails with it"
