#!/usr/bin/env bash
# The packages as a user gets them:
#
#   run.sh <build-dir> <scratch> <emulator> <case>
#
# deb: the Debian packages made by CPack, linted, their programs hardened,
# installed by dpkg into a root of the case's own (their Depends checked
# against what this machine has): ravelor alone, which holds and loads no
# MPI, then ravelor-mpi over it; used from a folder of its own with
# relative paths, their manual pages rendered, then removed, leaving
# nothing of them behind.
# zip: the Windows zip unpacked into a new folder and run there under the
# emulator. man: every manual page of the tree linted.
#
# A case that cannot have what it needs exits 77 (skipped), unless
# RAVELOR_NO_SKIP=1 makes that a failure.
set -euo pipefail
build=$1 scratch=$2 emu=$3 case=$4
src=$(cd "$(dirname "$0")/../.." && pwd)

passed=0
cleanup() {
  set +e
  cd /
  if ((passed)); then rm -rf "$scratch"; else echo "(scratch folder kept: $scratch)" >&2; fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=SCRIPTDIR/../support/skip.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/skip.sh"
# shellcheck source=SCRIPTDIR/../support/golden.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/golden.sh"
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

# stand_ins <admin dir> <dependencies>: the throwaway package database
# lists the packages of a Depends field that this machine has installed,
# at their versions and without their files, so that dpkg checks the
# package's Depends against what the machine has, as apt would. This
# build's own packages are never stood in for: they are installed from
# their files.
stand_ins() {
  local admin=$1 names n pkg ver arch ma st
  names=$(tr ',|' '\n' <<<"$2" | sed 's/(.*//; s/:.*//; s/ //g' | sort -u | { grep -vx -e ravelor -e ravelor-mpi || true; })
  for n in $names; do
    IFS=$'\t' read -r pkg ver arch ma st < <(dpkg-query -W -f='${Package}\t${Version}\t${Architecture}\t${Multi-Arch}\t${db:Status-Abbrev}\n' "$n" 2>/dev/null) || continue
    [[ $st == ii* ]] || continue
    printf 'Package: %s\nStatus: install ok installed\nVersion: %s\nArchitecture: %s\n' "$pkg" "$ver" "$arch"
    [[ -z $ma ]] || printf 'Multi-Arch: %s\n' "$ma"
    printf 'Maintainer: this machine\nDescription: installed here\n\n'
    if [[ $ma == same ]]; then : >"$admin/info/$pkg:$arch.list"; else : >"$admin/info/$pkg.list"; fi
  done >>"$admin/status"
}

# linted <deb>: lintian finds no error or warning in it, and none of its
# hardening tags, at whatever level lintian puts them (bind-now and
# fortify are only information).
linted() {
  lintian --fail-on error,warning --display-info "$1" >lintian.txt 2>&1 || fail "lintian: $(cat lintian.txt)"
  grep -v 'running with root privileges' lintian.txt || true
  ! grep -q ' hardening-' lintian.txt || fail "lintian finds ${1##*/} not hardened: $(grep ' hardening-' lintian.txt)"
}

# elves <root> <file list>: the ELF programs among the files, as paths in
# the root.
elves() {
  local p
  while read -r p; do
    [[ -f $1$p ]] && readelf -h "$1$p" >/dev/null 2>&1 && echo "$1$p"
  done <"$2"
  return 0
}

# hardened <ELF>: built as Debian builds its packages, PIE, stack
# protector, fortify, RELRO with immediate binding, each as hardening-check
# finds it (control flow protection is not among the flags of Debian 12's
# dpkg-buildflags).
hardened() {
  hardening-check --nocfprotection "$1" >hardening.txt 2>&1 || fail "hardening-check: $(cat hardening.txt)"
}

# What names an MPI library or one it brings in.
mpi_libs='libmpi|openmpi|pmix|ucx|fabric'

# no_mpi <ELF>: neither the libraries it names nor those the loader would
# load for it are MPI's.
no_mpi() {
  local needed libs
  needed=$(readelf -d "$1" | grep '(NEEDED)') || fail "${1##*/} needs no library at all?"
  ! grep -Eiq "$mpi_libs" <<<"$needed" || fail "${1##*/} needs MPI: $needed"
  libs=$(ldd "$1") || fail "ldd ${1##*/}: $libs"
  ! grep -Eiq "$mpi_libs" <<<"$libs" || fail "${1##*/} loads MPI: $(grep -Ei "$mpi_libs" <<<"$libs")"
}

# completes <folder of completions>: what each completes, in a folder of
# its own with a sweep's results beside other files.
completes() {
  mkdir "$scratch/comp"
  (
    cd "$scratch/comp"
    mkdir runs
    touch a.csv b.jsonl c.txt dev.img
    # shellcheck source=/dev/null
    source "$1/ravelor-sweep"
    # got <command line, the word completed last>: the sorted offers.
    got() {
      read -ra COMP_WORDS <<<"$1"
      [[ $1 == *" " ]] && COMP_WORDS+=("")
      COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
      local f
      f=$(complete -p "${COMP_WORDS[0]}" | sed 's/.*-F \([^ ]*\).*/\1/')
      "$f"
      ((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
    }
    local -a cases=(
      "ravelor-sweep pl|plot "
      "ravelor-sweep plot |a.csv b.jsonl runs "
      "ravelor-sweep plot a.csv |--plot "
      "ravelor-sweep plot a.csv --p|--plot "
      "ravelor-sweep --se|--seconds "
      "ravelor-sweep-mpi --ru|--run-timeout "
      "ravelor-sweep-mpi --run-timeout |"
      "ravelor-sweep-mpi plot |a.csv b.jsonl runs "
      "ravelor-sweep --bs 6|64k "
      "ravelor-sweep --bs 4k,1|4k,128k 4k,16k 4k,16m 4k,1k 4k,1m "
      "ravelor-sweep-mpi --bs 512,4k,5|512,4k,512k "
      "ravelor-sweep --read |"
      "ravelor-sweep --ye|--yes "
      "ravelor-sweep -c 1,2 70 100 4096 0 256 7 100 d|dev.img "
      "ravelor --|--help --version "
      "ravelor 70 100 4096 0 256 7 100 2 d|dev.img "
      "ravelor 70 |"
    )
    local c out
    for c in "${cases[@]}"; do
      out=$(got "${c%%|*}")
      [[ $out == "${c#*|}" ]] || fail "completing '${c%%|*}': got '$out', want '${c#*|}'"
    done
  ) || exit 1
}

case_deb() {
  [[ $(id -u) == 0 ]] && command -v dpkg >/dev/null || skip "needs root and dpkg to install the packages"
  command -v lintian >/dev/null || skip "no lintian (scripts/install-deps --tests)"
  command -v hardening-check >/dev/null || skip "no hardening-check (scripts/install-deps --tests: devscripts)"
  command -v readelf >/dev/null || skip "no readelf (scripts/install-deps --package: binutils, with dpkg-dev)"
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/pkg" >cpack.txt 2>&1 ||
    fail "cpack: $(cat cpack.txt)"
  local deb mpi_deb=""
  deb=$(ls "$scratch"/pkg/ravelor_*.deb)
  # ravelor-mpi where MPI was found for the build.
  if compgen -G "$scratch/pkg/ravelor-mpi_*.deb" >/dev/null; then mpi_deb=$(ls "$scratch"/pkg/ravelor-mpi_*.deb); fi
  linted "$deb"
  local depends mpi_depends=""
  depends=$(dpkg-deb -f "$deb" Depends)
  grep -q libc6 <<<"$depends" || fail "no Depends computed"
  ! grep -Eiq "$mpi_libs" <<<"$depends" || fail "ravelor depends on MPI: $depends"
  [[ $(dpkg-deb -f "$deb" Suggests) == "gnuplot-nox, fio" ]] || fail "Suggests: $(dpkg-deb -f "$deb" Suggests)"
  [[ $(dpkg-deb -f "$deb" Recommends) == bash-completion ]] || fail "Recommends: $(dpkg-deb -f "$deb" Recommends)"
  if [[ -n $mpi_deb ]]; then
    linted "$mpi_deb"
    mpi_depends=$(dpkg-deb -f "$mpi_deb" Depends)
  fi

  # Installed into a root of the case's own, with a package database of its
  # own: the system's is never touched, whatever else installs meanwhile
  # or is installed there (ravelor too). The package's programs find each
  # other from where they are, so they run from there as from /usr.
  local root=$scratch/root
  local admin=$root/var/lib/dpkg
  mkdir -p "$admin/info" "$admin/updates"
  : >"$admin/status"
  stand_ins "$admin" "$depends, $mpi_depends"
  local dpkg=(dpkg --root="$root" --log="$scratch/dpkg.log")
  "${dpkg[@]}" -i "$deb" >dpkg.txt 2>&1 || fail "dpkg -i: $(cat dpkg.txt)"
  dpkg-query --admindir="$admin" -L ravelor >files.txt
  local version
  version=$(dpkg-query --admindir="$admin" -W -f='${Version}' ravelor)

  # ravelor alone: no MPI in any program of it, nor in what they load.
  local p n=0
  for p in $(elves "$root" files.txt); do
    hardened "$p"
    no_mpi "$p"
    n=$((n + 1))
  done
  ((n == 3)) || fail "ravelor holds $n ELF programs, not the driver, the worker and the sweep"

  # A measurement and a sweep from a folder of the user's, relative paths.
  local work=$scratch/user
  mkdir "$work"
  cd "$work"
  local out
  out=$(PATH=$root/usr/bin:$PATH ravelor 70 100 4096 0 256 7 100 2 x.img) || fail "ravelor: status $?: $out"
  [[ $out =~ ^\ \ \ \ 2$'\t' ]] || fail "ravelor: $out"
  [[ -s x.img ]] || fail "the scratch file was not laid out here"
  [[ ! -e $root/usr/lib/ravelor/x.img ]] || fail "the scratch file was laid out beside the driver"
  PATH=$root/usr/bin:$PATH ravelor-sweep -c 1,2 -r 1 70 100 4096 0 256 7 100 x.img >sweep.txt 2>&1 ||
    fail "ravelor-sweep: $(cat sweep.txt)"
  grep -Eq '^     2   1/1 ' sweep.txt || fail "sweep: $(cat sweep.txt)"
  "$root/usr/bin/ravelor-sweep" --version | grep -qx "ravelor-sweep $version" ||
    fail "the sweep's version is not the package's"
  # The front answers --help and --version alone as itself, on standard
  # output; with anything beside them the driver reads them, as ever.
  "$root/usr/bin/ravelor" --help >help.txt 2>err.txt || fail "ravelor --help: status $?"
  [[ ! -s err.txt ]] || fail "ravelor --help: $(cat err.txt)"
  golden "ravelor --help" "$src/tests/package/golden/ravelor-help.txt" help.txt || fail "ravelor --help"
  [[ $("$root/usr/bin/ravelor" --version) == "ravelor $version" ]] || fail "ravelor --version"
  local st=0
  out=$("$root/usr/bin/ravelor" --help --version 2>&1) || st=$?
  ((st == 1)) && [[ $out == *"usage: ravelor.exe "* ]] || fail "ravelor --help --version: status $st: $out"

  # ravelor-mpi over it: the same version of the driver and worker, which
  # its sweep runs from ravelor's folder.
  local packages=(ravelor)
  cp "$scratch/files.txt" "$scratch/all.txt"
  if [[ -n $mpi_deb ]]; then
    tr ',' '\n' <<<"$mpi_depends" | sed 's/^ *//' | grep -Fqx "ravelor (= $version)" || fail "ravelor-mpi's Depends: $mpi_depends"
    "${dpkg[@]}" -i "$mpi_deb" >"$scratch/dpkg.txt" 2>&1 || fail "dpkg -i ravelor-mpi: $(cat "$scratch/dpkg.txt")"
    packages+=(ravelor-mpi)
    dpkg-query --admindir="$admin" -L ravelor-mpi >"$scratch/mpi-files.txt"
    cat "$scratch/mpi-files.txt" >>"$scratch/all.txt"
    # The one program of it, hardened, and MPI's indeed, as the check of
    # ravelor's would have found.
    local progs
    progs=$(elves "$root" "$scratch/mpi-files.txt")
    [[ $progs == "$root/usr/bin/ravelor-sweep-mpi" ]] || fail "ravelor-mpi holds the programs: $progs"
    hardened "$progs"
    out=$(ldd "$progs") || fail "ldd ravelor-sweep-mpi: $out"
    grep -Eiq "$mpi_libs" <<<"$out" || fail "ravelor-sweep-mpi loads no MPI library that the check knows"
    # A rank alone, as MPI starts a program run without mpirun.
    export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
    [[ $("$root/usr/bin/ravelor-sweep-mpi" --version) == "ravelor-sweep-mpi $version" ]] ||
      fail "ravelor-sweep-mpi --version"
    PATH=$root/usr/bin:$PATH ravelor-sweep-mpi -c 2 -r 1 70 100 4096 0 256 7 100 x.img >mpi.txt 2>&1 ||
      fail "ravelor-sweep-mpi: $(cat mpi.txt)"
    grep -Eq '^     2   1/1 ' mpi.txt || fail "ravelor-sweep-mpi: $(cat mpi.txt)"
  fi
  cd "$scratch"

  # Every program in bin/ has its page, and every page renders cleanly.
  for p in $(grep '^/usr/bin/' all.txt); do
    grep -qx "/usr/share/man/man1/${p##*/}.1.gz" all.txt || fail "no manual page for $p"
  done
  for p in $(grep '^/usr/share/man/man1/' all.txt); do lint "$root$p"; done
  grep -qx /usr/share/man/man1/plomet.1.gz files.txt || fail "no manual page for plomet"
  # Every program in bin/ completes, each as itself.
  local completions=$root/usr/share/bash-completion/completions
  for p in $(grep '^/usr/bin/' all.txt); do
    [[ -s $completions/${p##*/} ]] || fail "no completion for $p"
  done
  completes "$completions"
  for p in "${packages[@]}"; do
    for n in copyright changelog.gz; do
      [[ -s $root/usr/share/doc/$p/$n ]] || fail "no /usr/share/doc/$p/$n"
    done
  done
  [[ -s $root/usr/share/doc/ravelor/README.md ]] || fail "no /usr/share/doc/ravelor/README.md"
  # The README's reference pages came with it, and its links lead to them.
  python3 "$src/tests/docs/links.py" "$root"/usr/share/doc/ravelor/README.md "$root"/usr/share/doc/ravelor/docs/*.md >links.txt ||
    fail "the installed README's links: $(cat links.txt)"

  "${dpkg[@]}" -r "${packages[@]}" >dpkg.txt 2>&1 || fail "dpkg -r: $(cat dpkg.txt)"
  local left=""
  while read -r p; do
    # What only the packages had: their files, and their own folders.
    [[ -f $root$p || -L $root$p ]] && left+=" $p"
  done <all.txt
  for p in /usr/lib/ravelor /usr/share/doc/ravelor /usr/share/doc/ravelor-mpi; do [[ -e $root$p ]] && left+=" $p"; done
  [[ -z $left ]] || fail "left behind after dpkg -r:$left"
  [[ -n $mpi_deb ]] || skip "no ravelor-mpi: this build found no MPI (scripts/install-deps --tests)"
  pass
}

case_zip() {
  cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$scratch/pkg" >cpack.txt 2>&1 ||
    fail "cpack: $(cat cpack.txt)"
  mkdir unpacked
  (cd unpacked && cmake -E tar xf "$scratch"/pkg/ravelor-*-win32.zip) || fail "cannot unpack"
  local have
  have=$(cd unpacked && ls | tr '\n' ' ')
  [[ $have == "LICENSE README.md docs plomet.exe ravelor-sweep.exe ravelor.exe " ]] || fail "the zip holds: $have"
  python3 "$src/tests/docs/links.py" unpacked/README.md unpacked/docs/*.md >links.txt ||
    fail "the unpacked README's links: $(cat links.txt)"
  cd unpacked
  # The programs as released: no debug sections, no symbol table.
  local objdump=i686-w64-mingw32-objdump p
  command -v $objdump >/dev/null || skip "no $objdump (scripts/install-deps)"
  for p in *.exe; do
    ! $objdump -h "$p" | grep -q '\.debug' || fail "$p has debug sections"
    $objdump -t "$p" | grep -qx 'no symbols' || fail "$p has symbols"
  done
  local out
  out=$($emu ./ravelor.exe 70 100 4096 0 256 7 100 2 x.img | tr -d '\r') || fail "ravelor.exe: $out"
  [[ $out =~ ^\ \ \ \ 2$'\t' ]] || fail "ravelor.exe: $out"
  $emu ./ravelor-sweep.exe -c 1,2 -r 1 70 100 4096 0 256 7 100 x.img >sweep.txt 2>&1 ||
    fail "ravelor-sweep.exe: $(cat sweep.txt)"
  grep -Eq '^     2   1/1 ' sweep.txt || fail "sweep: $(cat sweep.txt)"
  pass
}

"case_$case"
