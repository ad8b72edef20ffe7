#!/usr/bin/env bash
# names.sh SWEEP SCRATCH: the real sweep and worker on devices whose names
# are no UTF-8 (the byte 0xff) or hold a terminal's escape sequences (the
# title set, the screen cleared). Its JSON lines are JSON to Python and
# to jq, and hold the names' bytes, which `plot FILE.jsonl` reads back;
# nothing it or the copies write to a terminal or a log holds a raw
# control byte, or a byte of no UTF-8: the names are shown escaped.
set -uo pipefail
sweep=$1 scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/work" "$scratch/live" "$scratch/json" "$scratch/tmp"
cd "$scratch"
export TMPDIR=$scratch/tmp
failed=0
fail() {
  echo "$*" >&2
  failed=1
}
ff=$'x\xff.img'
esc=$'t\e]0;pwned\a\e[2J.img'
w=(70 100 4096 0 64 7 2000)
# Slots of 1 ms, so that every run has several, for the time chart.
export PLOMET_SLOT_MS=1

# clean FILE...: no control byte but the line break, and UTF-8 throughout.
clean() { python3 "$(dirname "$0")/shown.py" "$@"; }

"$sweep" --workdir work -c 1,2 -r 1 --csv out.csv --json out.jsonl --plot live/out "${w[@]}" "$ff" "$esc" \
  >out.txt 2>err.txt || fail "the sweep failed: $(cat err.txt)"
clean out.txt err.txt || fail "the sweep wrote a raw control or a byte of no UTF-8"
# The heading names both devices, escaped.
grep -qF "$scratch/x\\xff.img $scratch/t\\x1b]0;pwned\\x07\\x1b[2J.img, 1 run a count" out.txt ||
  fail "the heading shows not the names escaped: $(head -1 out.txt)"

# Each line JSON to Python, whose surrogateescape gives the names' bytes
# back, in the arguments and in what the hosts said of the devices.
python3 - "$scratch" out.jsonl <<'EOF' || fail "the JSON lines do not hold the names' bytes"
import json, os, sys
scratch, f = sys.argv[1].encode(), sys.argv[2]
want = [scratch + b"/x\xff.img", scratch + b"/t\x1b]0;pwned\x07\x1b[2J.img"]
back = lambda s: s.encode("utf-8", "surrogateescape")
rows = [json.loads(l) for l in open(f, encoding="utf-8")]
assert len(rows) == 2, rows
for r in rows:
    assert [back(a) for a in r["args"][7:]] == want, r["args"]
    assert [back(d["path"]) for d in r["hosts"][0]["devices"]] == want, r["hosts"]
    assert all(os.path.isfile(p) for p in want)
EOF
jq -e -s 'length == 2 and all(.[]; .status == "ok")' out.jsonl >/dev/null || fail "jq does not read the JSON lines"
# The worker's own records, as JSON to Python too.
# The driver starts the worker found in the folder it runs in.
mkdir recs prog
cp "$(dirname "$sweep")"/{ravelor,plomet}.exe prog/
(cd prog && PLOMET_RECORDS=$scratch/recs ./ravelor.exe "${w[@]}" 1 "../$ff") >/dev/null 2>rec-err.txt ||
  fail "the driver failed: $(cat rec-err.txt)"
python3 -c '
import glob, json, sys
(f,) = glob.glob(sys.argv[1] + "/*.json")
r = json.load(open(f, encoding="utf-8"))
assert r["args"][-1].encode("utf-8", "surrogateescape") == b"../x\xff.img", r["args"]
' "$scratch/recs" || fail "the worker's record does not hold the name's bytes"

# The JSON lines draw the charts again, from the same names.
"$sweep" plot out.jsonl --plot json/out >plot-out.txt 2>plot-err.txt || fail "plot failed: $(cat plot-err.txt)"
[[ -s plot-out.txt || -s plot-err.txt ]] && fail "plot wrote: $(cat plot-out.txt plot-err.txt)"
for c in distribution time; do
  xmllint --noout "live/out-$c.svg" || fail "live/out-$c.svg is not well-formed"
  cmp -s "live/out-$c.svg" "json/out-$c.svg" || fail "the live sweep and its JSON lines drew different out-$c.svg"
done

# What the copies and the sweep say of a name they cannot use: the
# copies' messages, the failed runs' lines, the sweep's own refusals.
bad=$'no\e[2J/x.img'
"$sweep" --workdir work -c 1 -r 1 "${w[@]}" "$bad" >fail-out.txt 2>fail-err.txt
st=$?
((st == 1)) || fail "a run on a folder that is not there: status $st"
grep -qF 'no\x1b[2J/x.img' fail-out.txt || fail "the failed run is not shown with its name escaped: $(cat fail-out.txt)"
grep -qF 'plomet.exe: '"$scratch"'/no\x1b[2J/x.img' fail-err.txt ||
  fail "the copy does not say the name escaped: $(cat fail-err.txt)"
"$sweep" --workdir work --csv "$bad" "${w[@]}" "$ff" >opt-out.txt 2>opt-err.txt
st=$?
((st == 2)) || fail "a CSV in a folder that is not there: status $st"
grep -qxF 'ravelor-sweep: cannot write to no\x1b[2J/x.img: No such file or directory' opt-err.txt ||
  fail "the sweep's refusal shows not the name escaped: $(cat opt-err.txt)"
"$sweep" --bogus$'\e[2J' "${w[@]}" "$ff" >opt-out.txt 2>>opt-err.txt
((($?) == 2)) || fail "an unknown option: status not 2"
grep -qxF "ravelor-sweep: unknown option '--bogus\\x1b[2J' (see --help)" opt-err.txt ||
  fail "the refusal of an option shows not its name escaped: $(cat opt-err.txt)"
clean fail-out.txt fail-err.txt opt-out.txt opt-err.txt || fail "a failure was said with a raw control byte"

((failed)) && { echo "(scratch folder kept: $scratch)" >&2; exit 1; }
rm -rf "$scratch"
