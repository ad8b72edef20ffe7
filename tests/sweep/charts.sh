#!/usr/bin/env bash
# charts.sh SWEEP STANDIN SCRATCH: a sweep on the stand-in's device that
# serves 4 copies at full speed draws its charts with gnuplot; each PNG
# is 1000x600, each SVG well-formed with the series expected; the CSV it
# wrote draws the same charts, and its JSON lines the distribution; what
# users see of them, read from the SVG: one throughput curve, keys and
# labels off the data, the distribution's lines ending at each count's
# largest latency; text of the user's that carries gnuplot's
# commands, and every byte, is drawn as text and runs nothing; a link
# planted where the script once went is never followed; without gnuplot,
# --plot fails at once.
set -uo pipefail
sweep=$1 standin=$2 scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch/work" "$scratch/live" "$scratch/csv" "$scratch/tmp"
cd "$scratch"
# Where the charts' runs make their own files, to be found empty after.
export TMPDIR=$scratch/tmp
truncate -s 1M scratch.img
failed=0
fail() {
  echo "$*" >&2
  failed=1
}
export STANDIN=rec,lat=1000,cap=4
w=(70 100 4096 0 25600 7 1000 scratch.img)

"$sweep" --workdir work --plomet "$standin" -c 1-8 -r 2 --csv out.csv --json out.json --plot live/out "${w[@]}" \
  >out.txt 2>err.txt || fail "the sweep failed: $(cat err.txt)"
grep -q '^saturates at 4 copies: ' out.txt || fail "no saturation at 4 copies: $(cat out.txt)"
[[ -s err.txt ]] && fail "the sweep wrote on standard error: $(cat err.txt)"
"$sweep" plot out.csv --plot csv/out >plot-out.txt 2>plot-err.txt || fail "plot failed: $(cat plot-err.txt)"
[[ -s plot-out.txt || -s plot-err.txt ]] && fail "plot wrote: $(cat plot-out.txt plot-err.txt)"
mkdir json
"$sweep" plot out.json --plot json/out >plot-out.txt 2>plot-err.txt || fail "plot of the JSON failed: $(cat plot-err.txt)"
[[ -s plot-out.txt || -s plot-err.txt ]] && fail "plot of the JSON wrote: $(cat plot-out.txt plot-err.txt)"
check="python3 $(dirname "$0")/svg_check.py"

# A PNG's width and height: the first fields of its IHDR chunk.
png_size() {
  local b
  b=$(od -An -tx1 -N24 "$1" | tr -d ' \n')
  [[ ${b:0:16} == 89504e470d0a1a0a && ${b:24:8} == 49484452 ]] || return 1
  echo "$((16#${b:32:8}))x$((16#${b:40:8}))"
}

for d in live csv; do
  for c in throughput latency; do
    f=$d/out-$c
    [[ $(png_size "$f.png") == 1000x600 ]] || fail "$f.png is no PNG of 1000x600: $(png_size "$f.png")"
    xmllint --noout "$f.svg" || fail "$f.svg is not well-formed"
  done
  # The series, by the names in the key, and the saturation point marked.
  for s in ops/s "saturates at 4 copies"; do
    grep -qF "<text>$s</text>" "$d/out-throughput.svg" || fail "$d/out-throughput.svg has no series '$s'"
  done
  for s in p50 p99 p99.9 "saturates at 4 copies (p99)" 1 2 4 8; do
    grep -qF "<text>$s</text>" "$d/out-latency.svg" || fail "$d/out-latency.svg has no '$s'"
  done
  $check title "$d/out-throughput.svg" \
    "ravelor-sweep throughput: 70% reads, 100% random, 4 KiB blocks, blocks 0-25599, 1000 ops per copy, on $scratch/scratch.img" \
    >&2 || fail "$d/out-throughput.svg has not the workload and device in its title"
  # One throughput curve, MiB/s its right axis; keys and labels off the
  # data.
  $check throughput "$d/out-throughput.svg" >&2 || fail "$d/out-throughput.svg has not one throughput series"
  for c in throughput latency; do
    $check keys "$d/out-$c.svg" >&2 || fail "$d/out-$c.svg has a key or label on its data"
  done
done
for c in throughput.svg throughput.png latency.svg latency.png; do
  cmp -s "live/out-$c" "csv/out-$c" || fail "the live sweep and its CSV drew different out-$c"
done
# The distribution, from the sweep and from its JSON lines alike: a line
# per count that ends at its largest latency.
[[ $(png_size live/out-distribution.png) == 1500x600 ]] || fail "live/out-distribution.png is no PNG of 1500x600"
xmllint --noout live/out-distribution.svg || fail "live/out-distribution.svg is not well-formed"
$check ends live/out-distribution.svg out.json >&2 || fail "the distribution's lines end elsewhere than at each count's max"
$check keys live/out-distribution.svg >&2 || fail "the distribution has a key on its data"
for c in distribution.svg distribution.png; do
  cmp -s "live/out-$c" "json/out-$c" || fail "the live sweep and its JSON lines drew different out-$c"
done

# Data where a key inside the plot, or a label on a point, would lie on
# it: the first count slow and with the highest latencies, at the top
# left; counts of one throughput close together.
# The columns after what was asked are left empty.
later=$(head -1 out.csv | sed 's/.*,given_ramp//' | tr -cd ,)
corner() { # corner COPIES OPS P50 P99 P999
  printf '2024-03-05T14:07:09Z,node7,1.03,70,100,4096,0,25600,7,1000,/d/a.img,%s,1,0.5,%s,%s,0.4,%s,0.6,%s,%s,2.0,3.0,0.1,900.0,1100.0,ok,,-,,,,,,,,,,,,,,,,,,1000,,%s\n' \
    "$1" "$2" "$(($2 * 4))" "$3" "$4" "$5" "$later"
}
{ head -1 out.csv; corner 1 600 20.0 100.0 130.0; corner 2 5000 2.0 3.0 4.0; corner 4 5100 3.0 5.0 6.0
  corner 8 9000 4.0 6.0 8.0; } >corner.csv
mkdir corner
"$sweep" plot corner.csv --plot corner/out 2>&1 || fail "plot corner.csv failed"
for c in throughput latency; do
  $check keys corner/out-$c.svg >&2 || fail "corner/out-$c.svg has a key or label on its data"
done

# Latencies far apart: 999 operations of 100 us and one of 50 ms at 1
# copy, 3 of 1 ms and one of 4 ms at 2 copies (a read and writes, over
# two runs); the lines end at 50 and 4 ms.
dir() { # dir COUNT MIN MAX BUCKETS
  printf '{"ops":%s,"bytes":0,"errors":0,"latency_ns":{"count":%s,"min":%s,"max":%s,"sum":0,"sub_buckets":64,"buckets":[%s]}}' \
    "$1" "$1" "$2" "$3" "$4"
}
jrun() { # jrun COPIES READ WRITE
  printf '{"args":["70","100","4096","0","25600","7","1000","/d/a.img"],"copies":%s,"status":"ok","read":%s,"write":%s,"series":null}\n' "$1" "$2" "$3"
}
{ jrun 1 "$(dir 999 100000 100000 '[99328,999]')" "$(dir 1 50000000 50000000 '[49807360,1]')"
  jrun 2 "$(dir 1 1000000 1000000 '[999424,1]')" "$(dir 1 1000000 1000000 '[999424,1]')"
  jrun 2 "$(dir 0 0 0 '')" "$(dir 2 1000000 4000000 '[999424,1],[3997696,1]')"; } >far.json
mkdir far
"$sweep" plot far.json --plot far/out 2>&1 || fail "plot far.json failed"
$check ends far/out-distribution.svg far.json >&2 || fail "the lines of far.json end elsewhere than at each count's max"

# What each chart shows of the user's text: every byte, and gnuplot's
# ways to run a command (a line break out of a quoted string, system(),
# backquotes, a macro) and to end a data block. Should any run, it makes a
# file "pwned" where it runs (gnuplot runs in TMPDIR) or in the scratch
# folder.
forms=$'x\nsystem("touch pwned")\n#\'\nsystem(\'touch pwned\')\n#" `touch pwned` @m \\" \\\\ EOD\nEOD'
printf '%s' "$forms" >payload
for ((b = 0; b < 256; b++)); do printf "\\x$(printf %02x $b)"; done >>payload
# The payload as a quoted CSV field, quotes doubled.
{ printf '"'; sed 's/"/""/g' payload; printf '"'; } >payload.csv
shown=$'x\xef\xbf\xbdsystem("touch pwned")\xef\xbf\xbd#'
row() { # row FIELD COPIES OPS: a good run with field FIELD (3-10) the payload; the iters
  # asked (46) with the iters (9)
  local f=(2024-03-05T14:07:09Z node7 1.03 70 100 4096 0 25600 7 1000 /d/a.img "$2" 1 0.5 "$3" 4000.0
           0.4 0.1 0.6 0.2 0.3 2.0 3.0 0.1 900.0 1100.0 ok "" - "" "" "" "" "" "" "" "" "" "" ""
           "" "" "" "" "" "" 1000 "" "") i
  for ((i = 0; i < ${#f[@]}; i++)); do
    ((i)) && printf ','
    if ((i == $1 || ($1 == 9 && i == 46))); then cat payload.csv; else printf '%s' "${f[i]}"; fi
  done
  printf '%s\n' "$later"
}
head -1 out.csv >one.csv
cp one.csv many.csv
for c in 1 2; do row 10 $c $((c * 1000)) >>one.csv; done
for k in 3 4 5 6 7 8 9 10; do
  for c in 1 2; do row $k $c $((c * 1000)) >>many.csv; done
done
# A device whose name carries it too, but for the byte 0 and the slash:
# a folder of every other byte, a file named by the forms.
odd=$(for ((b = 1; b < 256; b++)); do ((b != 47)) && printf "\\x$(printf %02x $b)"; done)
mkdir -p "devs/$odd"
: >"devs/$odd/$forms.img"
# And prefixes of every byte but the controls (refused, below) and the
# slash: a folder named by the forms but their line breaks, a name of the
# other bytes.
pforms=${forms//$'\n'/ }
name=$(for ((b = 32; b < 256; b++)); do ((b != 47 && b != 127)) && printf "\\x$(printf %02x $b)"; done)
mkdir -p "named/$pforms"
"$sweep" --workdir work --plomet "$standin" -c 1,8 -r 1 --csv dev.csv --plot "named/$pforms/$name" \
  "${w[@]:0:7}" "devs/$odd/$forms.img" >dev-out.txt 2>dev-err.txt || fail "the sweep on the odd device failed: $(cat dev-err.txt)"
[[ -s dev-err.txt ]] && fail "the sweep on the odd device wrote on standard error: $(cat dev-err.txt)"
for csv in one many dev; do
  mkdir -p "inj-$csv/$pforms"
  "$sweep" plot $csv.csv --plot "inj-$csv/$pforms/$name" >inj-out.txt 2>inj-err.txt || fail "plot $csv.csv failed: $(cat inj-err.txt)"
  [[ -s inj-out.txt || -s inj-err.txt ]] && fail "plot $csv.csv wrote: $(cat inj-out.txt inj-err.txt)"
done
for d in "named/$pforms" inj-one/"$pforms" inj-many/"$pforms" inj-dev/"$pforms"; do
  for c in throughput latency; do
    f=$d/$name-$c
    # Several workloads' keys, a line each under the plot, make it taller.
    size=$(png_size "$f.png")
    [[ $size == 1000x600 || ($d == inj-many/* && $size =~ ^1000x([0-9]+)$ && ${BASH_REMATCH[1]} -gt 600) ]] ||
      fail "$f.png is no PNG of 1000x600 (taller for several workloads): $size"
    xmllint --noout "$f.svg" || fail "$f.svg is not well-formed"
  done
done
# The text drawn as text: in the title, and in the keys of several lines.
$check title inj-one/"$pforms/$name-throughput.svg" \
  "ravelor-sweep throughput: 70% reads, 100% random, 4 KiB blocks, blocks 0-25599, 1000 ops per copy, on $shown" >&2 ||
  fail "the title of inj-one shows not the payload as text"
# Drawn, too: gnuplot leaves out a key whose widest entry does not fit.
grep -qF "<text>p99: 70 100 4096 0 25600 $shown" inj-many/"$pforms/$name-latency.svg" ||
  fail "the key of inj-many is not drawn"
grep -qF "<title>p99: 70 100 4096 0 25600 $shown" inj-many/"$pforms/$name-latency.svg" ||
  fail "the keys of inj-many show not the payload as text"
$check title "named/$pforms/$name-throughput.svg" \
  "ravelor-sweep throughput: 70% reads, 100% random, 4 KiB blocks, blocks 0-25599, 1000 ops per copy, on $scratch/devs/" >&2 || fail "the live chart has not the odd device in its title"
cmp -s "named/$pforms/$name-latency.svg" inj-dev/"$pforms/$name-latency.svg" ||
  fail "the live sweep on the odd device and its CSV drew different charts"
[[ -z $(find "$scratch" -name pwned) ]] || fail "a command ran: $(find "$scratch" -name pwned)"

# Runs that all failed leave the charts out, saying so, and the status is
# the runs' own.
mkdir failed
STANDIN=rec,abort "$sweep" --workdir work --plomet "$standin" -c 1,2 -r 1 --plot failed/out "${w[@]}" \
  >failed-out.txt 2>failed-err.txt
st=$?
[[ $st == 1 && $(cat failed-err.txt) == "ravelor-sweep: no charts drawn: no run was good" ]] ||
  fail "a sweep of failed runs with --plot: status $st, said $(cat failed-err.txt)"
[[ -n $(ls -A failed) ]] && fail "a sweep of failed runs drew: $(ls -A failed)"

# A prefix with a control character names no chart: refused before any
# run, by the sweep and by plot alike.
for b in $(seq 1 31) 127; do
  printf -v c "\\x$(printf %02x "$b")"
  "$sweep" plot out.csv --plot "ctl/a${c}b" >ctl-out.txt 2>ctl-err.txt
  st=$?
  want="ravelor-sweep: --plot: the charts' prefix has a control character ($(printf 0x%02x "$b")), which their names cannot hold"
  [[ $st == 2 && $(cat ctl-err.txt) == "$want" && ! -s ctl-out.txt ]] ||
    fail "plot with byte $b in its prefix: status $st, said $(cat ctl-out.txt ctl-err.txt)"
done
"$sweep" --workdir work --plomet "$standin" -c 1 -r 1 --plot $'ctl/a\nb' "${w[@]}" >ctl-out.txt 2>ctl-err.txt
st=$?
[[ $st == 2 && $(cat ctl-err.txt) == "ravelor-sweep: --plot: the charts' prefix has a control character (0x0a), which their names cannot hold" ]] ||
  fail "the sweep with a line break in its prefix: status $st, said $(cat ctl-out.txt ctl-err.txt)"
[[ -e ctl ]] && fail "a prefix with a control character drew: $(ls -A ctl)"

# A link planted where the script once went, at a name of the sweep's
# process id, leads to a file that stays as it was; the charts' runs leave
# nothing in TMPDIR.
echo "the user's" >victim
for how in sweep plot; do
  rm -rf planted && mkdir planted
  if [[ $how == sweep ]]; then
    bash -c 'ln -sfn "$1" "$TMPDIR/ravelor-sweep-plot-$$.gp" && shift && exec "$@"' - "$scratch/victim" \
      "$sweep" --workdir work --plomet "$standin" -c 1 -r 1 --plot planted/out "${w[@]}" \
      >pl-out.txt 2>pl-err.txt
  else
    bash -c 'ln -sfn "$1" "$TMPDIR/ravelor-sweep-plot-$$.gp" && shift && exec "$@"' - "$scratch/victim" \
      "$sweep" plot out.csv --plot planted/out >pl-out.txt 2>pl-err.txt
  fi
  st=$?
  [[ $st == 0 ]] || fail "$how with a planted link: status $st: $(cat pl-err.txt)"
  [[ $(cat victim) == "the user's" ]] || fail "$how wrote through the planted link: $(head -c 200 victim)"
  [[ -s planted/out-latency.png ]] || fail "$how with a planted link drew no chart"
done
left=$(find tmp -mindepth 1 ! -type l)
[[ -z $left ]] || fail "the charts' runs left in TMPDIR: $left"
[[ -n $(find tmp -type l) ]] || fail "the planted links are gone: $(ls -l tmp)"

# Without gnuplot on the PATH: one line, before any run.
line="ravelor-sweep: --plot draws with gnuplot, and there is none on the PATH: install it (on Debian and Ubuntu the package gnuplot-nox)"
mkdir nopath
for how in sweep plot; do
  if [[ $how == sweep ]]; then
    PATH=$scratch/nopath "$sweep" --workdir work --plomet "$standin" -c 1 -r 1 --plot none/out "${w[@]}" \
      >np-out.txt 2>np-err.txt
  else
    PATH=$scratch/nopath "$sweep" plot out.csv --plot none/out >np-out.txt 2>np-err.txt
  fi
  st=$?
  [[ $st == 2 ]] || fail "$how without gnuplot: status $st, want 2"
  [[ $(cat np-err.txt) == "$line" && $(wc -l <np-err.txt) == 1 ]] || fail "$how without gnuplot said: $(cat np-err.txt)"
  [[ -s np-out.txt ]] && fail "$how without gnuplot wrote: $(cat np-out.txt)"
done
[[ -z $(ls -A work) ]] || fail "runs were made, or left: $(ls -A work)"

if ((failed)); then
  echo "(scratch folder kept: $scratch)" >&2
  exit 1
fi
cd / && rm -rf "$scratch"
