#!/usr/bin/env python3
"""heat_svg.py SVG MEASURE OUT READ RAND: what a user reads off a heat map,
from gnuplot's own SVG, against the sweep's table in OUT (its line a cell:
reads, random, block, copies, runs, ops/s, MiB/s, p99 ms): each cell of
the READ% reads, RAND% random mix has one value written in it, at its
block size's column and its copy count's row, and that value is the
table's MEASURE (ops, mibs or p99) to the three figures a cell shows.
Prints what is wrong and exits 1, or exits 0.
"""
import html
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svg_check import groups, texts  # noqa: E402

CELL = re.compile(r'^ *(\d+)% +(\d+)% +([\d.]+ (?:[KMG]iB|B)) +(\d+) +(\d+)/(\d+) +([\d.]+) +([\d.]+) +([\d.]+)$')
SI = {'': 1, 'k': 1e3, 'M': 1e6, 'G': 1e9}
MS = {'ns': 1e-6, 'µs': 1e-3, 'us': 1e-3, 'ms': 1, 's': 1e3}


def value(text, measure):
    """A cell's text as a number, in the table's unit."""
    if measure == 'p99':
        m = re.fullmatch(r'([\d.]+) (ns|µs|us|ms|s)', text)
        return float(m.group(1)) * MS[m.group(2)] if m else None
    m = re.fullmatch(r'([\d.]+)([kMG]?)', text)
    return float(m.group(1)) * SI[m.group(2)] if m else None


def main():
    svg_file, measure, out, read, rand = sys.argv[1:6]
    col = {'ops': 6, 'mibs': 7, 'p99': 8}[measure]
    want = {}
    for line in open(out, encoding='utf-8'):
        m = CELL.match(line.rstrip('\n'))
        if m and (m.group(1), m.group(2)) == (read, rand):
            want[(m.group(3), m.group(4))] = float(m.group(col + 1))
    if not want:
        sys.exit(f'{out}: no cell of {read}% reads, {rand}% random')
    svg = open(svg_file, encoding='utf-8').read()
    # The axes' tick labels: each size's column, each count's row.
    plots = ''.join(body for _, _, body in groups(svg))
    ticks = [t for t in texts(svg) if t not in texts(plots)]
    xs = {html.unescape(t[3]): t[0] for t in ticks if t[2] == 'middle' and html.unescape(t[3]) in {s for s, _ in want}}
    ys = {t[3]: t[1] for t in ticks if t[2] == 'end' and t[3] in {c for _, c in want}}
    bad = []
    if len(xs) != len({s for s, _ in want}) or len(ys) != len({c for _, c in want}):
        sys.exit(f'{svg_file}: columns {sorted(xs)} and rows {sorted(ys)}, not of the cells {sorted(want)}')
    got = {}
    for x, y, _, t in texts(plots):
        size = min(xs, key=lambda s: abs(xs[s] - x))
        count = min(ys, key=lambda c: abs(ys[c] - y))
        got.setdefault((size, count), []).append(html.unescape(t))
    for cell, v in sorted(want.items()):
        shown = got.pop(cell, [])
        if len(shown) != 1:
            bad.append(f'{cell}: written {shown}, not once')
            continue
        g = value(shown[0], measure)
        # Three figures, and the table's own rounding.
        if g is None or abs(g - v) > 0.005 * v + (0.0005 if measure == 'p99' else 0.05):
            bad.append(f'{cell}: {shown[0]}, the table {v}')
    bad += [f'{cell}: written {t}, no cell of the table' for cell, t in got.items()]
    for b in bad:
        print(f'{svg_file}: {b}')
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
