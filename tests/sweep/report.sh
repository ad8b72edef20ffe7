#!/usr/bin/env bash
# report.sh SWEEP SCRATCH: the report's page as a user gets it, with the
# real driver and worker beside the sweep, on a device whose name holds
# markup, quotes and a byte of no UTF-8: made live by --html (a failed
# sweep's too) and by `report` of its JSON lines, of its CSV, and of two
# files compared, one's host renamed as hostile; each page valid to tidy
# and opened from its file in a real browser, headless, with the network
# off (report_browser.py): nothing on its console, no request leaving
# it, no script, the hostile names shown as text, every chart the
# gnuplot list draws of the same file present and not blank. Then what
# report and --html refuse: in one line with status 2, before the first
# run, leaving what was there as it was.
set -uo pipefail
sweep=$1 scratch=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/skip.sh
source "$here/../support/skip.sh"
chromium=$(command -v chromium) || skip "no chromium (Debian: chromium) to open the page in"
command -v tidy >/dev/null || skip "no tidy (Debian: tidy) to check the page"
command -v gnuplot >/dev/null || skip "no gnuplot, whose charts the page's are counted against"
rm -rf "$scratch"
mkdir -p "$scratch/work" "$scratch/tmp" "$scratch/p"
cd "$scratch"
export TMPDIR=$scratch/tmp
failed=0
fail() {
  echo "$*" >&2
  failed=1
}
# Slots of 1 ms, so that every run has several: the latency over time.
export PLOMET_SLOT_MS=1
# A folder and a file whose path reads <script>alert(1)</script>"'&\xff.img.
mkdir "<script>alert(1)<"
dev=$scratch/$'<script>alert(1)</script>"\'&\xff.img'
shown="<script>alert(1)</script>\"'&\\xff.img"
w=(70 100 4096 0 64 7 2000)

# The browser with the network off where this user may take it away.
browse() {
  if [[ $(id -u) == 0 ]] && unshare -n true 2>/dev/null; then
    unshare -n python3 "$here/report_browser.py" "$chromium" "$@"
  else
    python3 "$here/report_browser.py" "$chromium" "$@"
  fi
}
# page WHAT FILE CHARTS TEXT...: FILE is valid to tidy, and in the
# browser as it should be, with CHARTS charts and each TEXT shown.
page() {
  local what=$1 file=$2 charts=$3 t
  shift 3
  [[ -s $file ]] || { fail "$what: no page $file"; return; }
  tidy -q -e "$file" >tidy.txt 2>&1 || fail "$what: tidy finds fault with it: $(head -c 600 tidy.txt)"
  [[ -s tidy.txt ]] && fail "$what: tidy warns: $(head -c 600 tidy.txt)"
  local args=()
  for t in "$@"; do args+=(--text "$t"); done
  browse "$file" --charts "$charts" "${args[@]}" >&2 || fail "$what: the browser finds it wrong"
}
# charts FILE: how many charts the gnuplot list draws of FILE.
charts() {
  rm -rf p && mkdir p
  "$sweep" plot "$1" --plot p/c >/dev/null 2>&1 || { echo -1; return; }
  find p -name '*.svg' | wc -l
}

"$sweep" --workdir work -c 1,2 -r 2 --csv out.csv --json out.jsonl --html live.html "${w[@]}" "$dev" \
  >out.txt 2>err.txt || fail "the sweep failed: $(cat err.txt)"
[[ -s err.txt ]] && fail "the sweep wrote on standard error: $(cat err.txt)"

# The same runs of a host whose name is hostile, and its device's model.
python3 - out.jsonl hostile.jsonl <<'PY' || fail "cannot make the hostile host's rows"
import json, sys
host = '<script>alert(2)</script>"\'&\udcfe'
with open(sys.argv[1], encoding='utf-8', errors='surrogateescape') as f, open(sys.argv[2], 'w') as out:
    for line in f:
        r = json.loads(line)
        r['host'] = host
        for h in r['hosts'] or []:
            h['host'] = host
            for d in h.get('devices') or []:
                d['model'] = '<b onmouseover="alert(3)">disk</b>'
        out.write(json.dumps(r) + '\n')
PY

n_json=$(charts out.jsonl) n_csv=$(charts out.csv)
((n_json > 0 && n_csv > 0)) || fail "gnuplot drew no charts of the files ($n_json, $n_csv)"
page "--html" live.html "$n_json" "$shown" "70% reads, 100% random" "ravelor-sweep -c 1,2 -r 2"
for f in out.jsonl out.csv; do
  "$sweep" report "$f" -o "$f.html" >rep-out.txt 2>rep-err.txt || fail "report $f: $(cat rep-err.txt)"
  [[ -s rep-out.txt || -s rep-err.txt ]] && fail "report $f wrote: $(cat rep-out.txt rep-err.txt)"
done
page "report out.jsonl" out.jsonl.html "$n_json" "$shown" "ravelor-sweep -c 1,2 -r 2"
page "report out.csv" out.csv.html "$n_csv" "$shown"
# The live sweep's page and its JSON lines' are of the same rows.
diff <(sed 1,/'<h2>'/d live.html | sed 1d) <(sed 1,/'<h2>'/d out.jsonl.html | sed 1d) >/dev/null ||
  fail "the live sweep's page and its JSON lines' differ: $(diff live.html out.jsonl.html | head -c 600)"
"$sweep" report before=out.jsonl "<b>\"after'&=hostile.jsonl" -o two.html 2>rep-err.txt ||
  fail "report of two files: $(cat rep-err.txt)"
# Each file's charts, and of the pair each side's ops/s and p99 and their
# ratio, where the svg of the comparison draws them.
page "report of two files" two.html "$(grep -c '<figure>' two.html)" \
  "<script>alert(2)</script>\"'&\\xfe" '<b onmouseover="alert(3)">disk</b>' "<b>\"after'& against before" \
  "no real difference"
(($(grep -c '<figure>' two.html) >= 2 * n_json)) || fail "the page of two files has not both files' charts"

# A failed sweep's page: its runs and why they failed, no charts.
"$sweep" --workdir work -c 1 -r 1 --html failed.html "${w[@]}" "$scratch/none/<i>x</i>.img" >/dev/null 2>&1
st=$?
[[ $st == 1 ]] || fail "a sweep of failed runs: status $st, not 1"
page "a failed sweep's --html" failed.html 0 "0 good, 1 failed" "<i>x</i>.img" "No run was good"

# What report refuses: one line, status 2, no page.
mkfifo fifo
mkdir folder
# A hole past the bound: nothing written, no memory.
printf '{"args":["' >long.jsonl && truncate -s 513M long.jsonl
python3 -c 'print("{\"a\":" * 100000)' >nested.jsonl
ln -s nowhere link.html
echo '{"format":"ravelor-sweep-run","version":99}' >newer.jsonl
refused=(
  "/dev/zero -o r.html|/dev/zero is not a regular file (a character device): report reads the CSV or JSON lines of a sweep"
  "fifo -o r.html|fifo is not a regular file (a FIFO): report reads the CSV or JSON lines of a sweep"
  "folder -o r.html|folder is not a regular file (a folder): report reads the CSV or JSON lines of a sweep"
  "long.jsonl -o r.html|long.jsonl: line 1 is longer than 512 MiB, which no line of a sweep is"
  "nested.jsonl -o r.html|nested.jsonl: line 1 is not JSON: at byte 325: nested too deep"
  "newer.jsonl -o r.html|newer.jsonl: line 1 is of version 99 of the sweep's JSON lines, newer than this program reads (1): read it with a newer ravelor-sweep"
  "out.jsonl -o live.html|-o live.html: there is a file of that name already; the report is written only as a new file"
  "out.jsonl -o link.html|-o link.html: there is a file of that name already; the report is written only as a new file"
  "out.jsonl -o none/r.html|-o none/r.html: no folder $scratch/none for the report"
  "out.jsonl|usage: ravelor-sweep report [LABEL=]FILE... -o REPORT.html"
  "-o r.html|usage: ravelor-sweep report [LABEL=]FILE... -o REPORT.html"
)
cp live.html live.before
for r in "${refused[@]}"; do
  IFS='|' read -r args said <<<"$r"
  # shellcheck disable=SC2086 # the case's arguments, split
  timeout 60 "$sweep" report $args >ref-out.txt 2>ref-err.txt
  st=$?
  [[ $st == 2 && $(cat ref-err.txt) == "ravelor-sweep: $said" && ! -s ref-out.txt && ! -e r.html ]] ||
    fail "report $args: status $st, said: $(head -c 300 ref-err.txt) (wanted: $said)"
done
cmp -s live.html live.before || fail "a refused report changed the page that was there"
[[ $(readlink link.html) == nowhere && ! -e nowhere ]] || fail "a refused report followed the link"

# What --html refuses, before the first run: nothing run, no rows begun.
for r in "live.html|--html live.html: there is a file of that name already; the report is written only as a new file" \
  "link.html|--html link.html: there is a file of that name already; the report is written only as a new file" \
  "none/r.html|--html none/r.html: no folder $scratch/none for the report"; do
  IFS='|' read -r file said <<<"$r"
  "$sweep" --workdir work -c 1 -r 1 --json refused.jsonl --html "$file" "${w[@]}" x.img >ref-out.txt 2>ref-err.txt
  st=$?
  [[ $st == 2 && $(cat ref-err.txt) == "ravelor-sweep: $said" && ! -s ref-out.txt && ! -e refused.jsonl && ! -e x.img ]] ||
    fail "--html $file: status $st, said: $(head -c 300 ref-err.txt) (wanted: $said)"
done
cmp -s live.html live.before || fail "a refused --html changed the page that was there"

if ((failed)); then
  echo "(scratch folder kept: $scratch)" >&2
  exit 1
fi
cd / && rm -rf "$scratch"
