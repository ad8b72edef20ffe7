#!/usr/bin/env bash
# The packages as a user gets them:
#
#   run.sh <build-dir> <scratch> <emulator> <case>
#
# deb: the Debian package made by CPack, linted, installed with apt (which
# brings its Depends), used from a folder of its own with relative paths,
# its manual pages rendered, then removed, leaving nothing of it behind.
# zip: the Windows zip unpacked into a new folder and run there under the
# emulator. man: every manual page of the tree linted.
#
# A case that cannot have what it needs exits 77 (skipped), unless
# RAVELOR_NO_SKIP=1 makes that a failure.
set -euo pipefail
build=$1 scratch=$2 emu=$3 case=$4
src=$(cd "$(dirname "$0")/../.." && pwd)

installed=0 work="" passed=0
cleanup() {
  set +e
  if ((installed)); then
    dpkg -r ravelor >/dev/null
    # What a faulty front would have laid out beside the driver.
    rm -f /usr/lib/ravelor/x.img && rmdir /usr/lib/ravelor 2>/dev/null
  fi
  [[ -n $work ]] && rm -rf "$work"
  cd /
  if ((passed)); then rm -rf "$scratch"; else echo "(scratch folder kept: $scratch)" >&2; fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=SCRIPTDIR/../skip.sh
source "$(dirname "${BASH_SOURCE[0]}")/../skip.sh"
pass() { passed=1; exit 0; }

rm -rf "$scratch"
mkdir -p "$scratch"
cd "$scratch"

# lint <page>: groff's warnings, all of them, for one page; none allowed.
lint() {
  local out
  out=$({ if [[ $1 == *.gz ]]; then zcat "$1"; else cat "$1"; fi; } | groff -ww -man -Tutf8 -z 2>&1) ||
    fail "$1: groff failed: $out"
  [[ -z $out ]] || fail "$1: $out"
}

case_man() {
  command -v groff >/dev/null || skip "no groff (scripts/install-deps --tests)"
  local n=0 p
  for p in "$src"/man/*.1; do
    lint "$p"
    n=$((n + 1))
  done
  ((n >= 3)) || fail "only $n manual pages"
  pass
}

case_deb() {
  [[ $(id -u) == 0 ]] && command -v apt-get >/dev/null || skip "needs root and apt to install the package"
  command -v lintian >/dev/null || skip "no lintian (scripts/install-deps --tests)"
  # Never a package of the user's: this case installs and removes its own.
  if dpkg-query -W -f='${Status}' ravelor 2>/dev/null | grep -q 'install ok installed'; then
    skip "a ravelor package is installed here already"
  fi
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/pkg" >cpack.txt 2>&1 ||
    fail "cpack: $(cat cpack.txt)"
  local deb
  deb=$(ls "$scratch"/pkg/ravelor_*.deb)
  lintian --fail-on error "$deb" >lintian.txt 2>&1 || fail "lintian: $(cat lintian.txt)"
  grep -v 'running with root privileges' lintian.txt || true
  dpkg-deb -f "$deb" Depends | grep -q libc6 || fail "no Depends computed"
  [[ $(dpkg-deb -f "$deb" Suggests) == "gnuplot-nox, fio" ]] || fail "Suggests: $(dpkg-deb -f "$deb" Suggests)"
  installed=1
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb" >apt.txt 2>&1 || fail "apt: $(cat apt.txt)"
  dpkg -L ravelor >files.txt

  # A measurement and a sweep from a folder of the user's, relative paths.
  work=$(mktemp -d /tmp/ravelor-package.XXXXXX)
  cd "$work"
  local out
  out=$(ravelor 70 100 4096 0 256 7 100 2 x.img) || fail "ravelor: status $?: $out"
  [[ $out =~ ^\ \ \ \ 2$'\t' ]] || fail "ravelor: $out"
  [[ -s x.img ]] || fail "the scratch file was not laid out here"
  [[ ! -e /usr/lib/ravelor/x.img ]] || fail "the scratch file was laid out beside the driver"
  ravelor-sweep -c 1,2 -r 1 70 100 4096 0 256 7 100 x.img >sweep.txt 2>&1 || fail "ravelor-sweep: $(cat sweep.txt)"
  grep -Eq '^     2   1/1 ' sweep.txt || fail "sweep: $(cat sweep.txt)"
  ravelor-sweep --version | grep -qx "ravelor-sweep $(dpkg-query -W -f='${Version}' ravelor)" ||
    fail "the sweep's version is not the package's"
  cd "$scratch"
  local p
  # Every program in bin/ has its page, and every page renders cleanly.
  for p in $(grep '^/usr/bin/' files.txt); do
    grep -qx "/usr/share/man/man1/${p##*/}.1.gz" files.txt || fail "no manual page for $p"
  done
  for p in $(grep '^/usr/share/man/man1/' files.txt); do lint "$p"; done
  grep -qx /usr/share/man/man1/plomet.1.gz files.txt || fail "no manual page for plomet"
  [[ -s /usr/share/bash-completion/completions/ravelor-sweep ]] || fail "no completion"
  for p in copyright README.md changelog.gz; do
    [[ -s /usr/share/doc/ravelor/$p ]] || fail "no /usr/share/doc/ravelor/$p"
  done

  dpkg -r ravelor >/dev/null || fail "dpkg -r"
  installed=0
  local left=""
  while read -r p; do
    # What only the package had: its files, and its own folders.
    [[ -f $p || -L $p ]] && left+=" $p"
  done <files.txt
  for p in /usr/lib/ravelor /usr/share/doc/ravelor; do [[ -e $p ]] && left+=" $p"; done
  [[ -z $left ]] || fail "left behind after dpkg -r:$left"
  pass
}

case_zip() {
  cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$scratch/pkg" >cpack.txt 2>&1 ||
    fail "cpack: $(cat cpack.txt)"
  mkdir unpacked
  (cd unpacked && cmake -E tar xf "$scratch"/pkg/ravelor-*-win32.zip) || fail "cannot unpack"
  local have
  have=$(cd unpacked && ls | tr '\n' ' ')
  [[ $have == "LICENSE README.md plomet.exe ravelor-sweep.exe ravelor.exe " ]] || fail "the zip holds: $have"
  cd unpacked
  local out
  out=$($emu ./ravelor.exe 70 100 4096 0 256 7 100 2 x.img | tr -d '\r') || fail "ravelor.exe: $out"
  [[ $out =~ ^\ \ \ \ 2$'\t' ]] || fail "ravelor.exe: $out"
  $emu ./ravelor-sweep.exe -c 1,2 -r 1 70 100 4096 0 256 7 100 x.img >sweep.txt 2>&1 ||
    fail "ravelor-sweep.exe: $(cat sweep.txt)"
  grep -Eq '^     2   1/1 ' sweep.txt || fail "sweep: $(cat sweep.txt)"
  pass
}

"case_$case"
