#!/usr/bin/env bash
# heatmaps.sh SWEEP SCRATCH: `plot` of a CSV and of JSON lines that the
# real sweep wrote of three sweeps appended (matrix-sweeps.*, its output
# matrix-sweeps.txt): a matrix of 2 block sizes x 2 read mixes x 2 counts
# whose first cell failed, a plain sweep, and a matrix of 2 sizes of
# another seed. Each matrix a family of heat maps named by its number, the
# plain sweep none; every chart there is, and no other; each PNG decodes
# and shows its cells' fills, each SVG is well-formed and holds a cell for
# each of the table's, written with the table's value or "missing"; the
# other charts' keys, of long lines, within their images.
set -uo pipefail
sweep=$1 scratch=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$scratch"
mkdir -p "$scratch"
failed=0
cleanup() {
  cd /
  if ((failed)); then echo "(scratch folder kept: $scratch)" >&2; else rm -rf "$scratch"; fi
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  failed=1
}
cd "$scratch"

# Family, seed and mixes of the maps.
maps=("1 7 0 100" "1 7 100 100" "2 8 70 100")
want=(latency throughput)
for m in "${maps[@]}"; do
  read -r n _ r d <<<"$m"
  for measure in ops mibs p99; do want+=("heatmap-$n-${r}read-${d}rand-$measure"); done
done
for ext in csv jsonl; do
  mkdir "$ext"
  "$sweep" plot "$here/matrix-sweeps.$ext" --plot "$ext/m" >out.txt 2>err.txt
  st=$?
  [[ $st == 0 && ! -s out.txt && ! -s err.txt ]] || fail "plot of the $ext: status $st: $(head -c 600 out.txt err.txt)"
  charts=("${want[@]}")
  [[ $ext == jsonl ]] && charts+=(distribution time)
  # The latency over time of each workload's counts, numbered in the
  # charts' order: the first matrix's four, the plain sweep, the second
  # matrix's two; the failed first cell's count none.
  [[ $ext == jsonl ]] && for wc in 1-1 1-2 2-1 2-2 3-1 3-2 4-2 5-1 5-2 6-1 7-1; do charts+=("lattime-$wc" "latheat-$wc"); done
  expected=$(for c in "${charts[@]}"; do printf 'm-%s.png\nm-%s.svg\n' "$c" "$c"; done | LC_ALL=C sort)
  drawn=$(cd "$ext" && ls | LC_ALL=C sort)
  [[ $drawn == "$expected" ]] || fail "plot of the $ext drew: $(diff <(echo "$expected") <(echo "$drawn") | grep '^[<>]' | tr '\n' ' ')"
  for c in "${charts[@]}"; do
    f=$ext/m-$c
    [[ -s $f.svg ]] || continue
    xmllint --noout "$f.svg" 2>/dev/null || fail "$f.svg is not well-formed"
    python3 "$here/png_edges.py" "$f.png" >&2 || fail "$f.png does not decode, or its title is wider than it"
    # The lines of the other charts, one per size and mix and some
    # named by their seeds, in a key that fits.
    [[ $c == heatmap-* ]] || python3 "$here/key_edges.py" "$f.png" >&2 || fail "the key of $f.png is wider than it"
  done
  for m in "${maps[@]}"; do
    read -r n seed r d <<<"$m"
    for measure in ops mibs p99; do
      f=$ext/m-heatmap-$n-${r}read-${d}rand-$measure
      [[ -s $f.svg ]] || continue
      if fills=$(python3 "$here/heat_cells.py" "$f.svg" "$here/matrix-sweeps.txt" "$seed" "$r" "$d" "$measure"); then
        # shellcheck disable=SC2086
        python3 "$here/heat_png.py" "$f.png" $fills || fail "$f.png does not show its cells' fills"
      else
        fail "$f.svg does not show the table's cells"
      fi
    done
  done
done
exit $failed
