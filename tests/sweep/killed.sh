#!/usr/bin/env bash
# killed.sh SCRATCH SWEEP [EMULATOR...]: a sweep killed by SIGKILL, which can
# clean nothing up, takes its driver and the driver's copies with it; and
# the next sweep in its working folder removes the folder it left, but no
# folder that is not a gone sweep's own: one without the sweep's mark, one
# marked for another host, and a live sweep's. Under Wine the sweep's
# Windows process is killed, and the system ends its driver.
set -uo pipefail
scratch=$1
shift
sweep=("${@:2}" "$1")
rm -rf "$scratch"
mkdir -p "$scratch/work"
cd "$scratch"
# Job control: each sweep, its driver and copies in a process group of
# their own, for the checks and the cleanup.
set -m
dead='' live=''
trap 'for g in $dead $live; do kill -KILL -- -"$g" 2>/dev/null; done' EXIT

fail() {
  echo "$*" >&2
  echo "(scratch folder kept: $scratch)" >&2
  exit 1
}

# The options of sweep $1: copies of its own of the real driver and
# worker, which are beside the sweep (Windows removes no link to a program
# that runs), and a scratch file of its own.
own() {
  mkdir "$1-progs" && cp "${sweep[-1]%/*}"/{ravelor,plomet}.exe "$1-progs/" || fail "no programs for $1"
  opts=(--workdir work --ravelor "$1-progs/ravelor.exe" --plomet "$1-progs/plomet.exe")
}

# A sweep of 2 copies that would run for ever.
start() {
  own "$1"
  "${sweep[@]}" "${opts[@]}" -c 2 -r 1 70 100 4096 0 256 7 2147483647 "$1.img" >"$1.out" 2>"$1.err" &
}

# Waits until the driver of sweep $1 runs with its 2 copies.
running() {
  for _ in $(seq 200); do
    (($(pgrep -c -g "$1" -x ravelor.exe) == 1 && $(pgrep -c -g "$1" -x plomet.exe) == 2)) && return 0
    sleep 0.05
  done
  fail "the driver of sweep $1 and its copies never ran: $(pgrep -a -g "$1")"
}

# The one folder in work/ that is not one of those named.
new_folder() {
  local f
  for f in work/*; do
    [[ " $* " == *" $f "* ]] || echo "$f"
  done
}

# Both at once, so that their ids differ (Wine soon gives an id again).
start dead
dead=$!
running "$dead"
deadfolder=$(new_folder)
start live
live=$!
running "$live"
livefolder=$(new_folder "$deadfolder")
[[ -f $livefolder/owner ]] || fail "the live sweep's folder is not marked: $(find work)"
kill -KILL "$dead"
wait "$dead" 2>/dev/null
for _ in $(seq 200); do
  pgrep -g "$dead" >/dev/null || break
  sleep 0.05
done
left=$(pgrep -a -g "$dead")
[[ -z $left ]] || fail "left running 10 s after the sweep was killed: $left"
dead=''

# What the killed sweep left, and beside it the same without its mark,
# and one marked as the same sweep's of another host.
folder=$deadfolder
[[ -n $folder && -f $folder/owner ]] || fail "the killed sweep left no marked folder: $(find work)"
unmarked=$folder-2
cp -r "$folder" "$unmarked" && rm "$unmarked/owner"
other=work/ravelor-sweep-otherhost-${folder##*-}
mkdir "$other" && sed 's/^host .*/host otherhost/' "$folder/owner" >"$other/owner"
grep -qx 'host otherhost' "$other/owner" || fail "no host line in $(cat "$folder/owner")"

own next
"${sweep[@]}" "${opts[@]}" -c 1 -r 1 70 100 4096 0 256 7 10 next.img >next.out 2>next.err ||
  fail "the next sweep failed: $(cat next.out next.err)"
[[ ! -s next.err ]] || fail "the next sweep's stderr: $(cat next.err)"
[[ ! -e $folder ]] || fail "the killed sweep's folder is still there: $(find "$folder")"
for f in "$unmarked" "$other" "$livefolder"; do
  [[ -d $f ]] || fail "$f was removed"
done
[[ -f $other/owner && -f $livefolder/owner ]] || fail "a mark was removed"
kill -KILL -- -"$live"
wait "$live" 2>/dev/null
live=''
trap - EXIT
cd / && rm -rf "$scratch"
