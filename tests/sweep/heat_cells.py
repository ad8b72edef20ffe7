#!/usr/bin/env python3
"""heat_cells.py SVG TABLE SEED READ RAND MEASURE: whether a heat map's SVG
holds one cell for each of the matrix's cells of READ% reads and RAND%
random that the sweep's output TABLE (the one of seed SEED) lines a cell
each, at its copies' row and its size's column, written with the table's
value (ops, mibs or p99) to three figures, or "missing" where the table says
it failed. Prints the cells' fills (#rrggbb), one a line, and exits 0; or
prints what is wrong and exits 1."""
import math
import re
import sys
import xml.etree.ElementTree as ET

NS = '{http://www.w3.org/2000/svg}'
MEASURES = {'ops': 0, 'mibs': 1, 'p99': 2}
SIZE = r'\d+ (?:KiB|MiB|GiB|bytes?)'
CELL = re.compile(r'^\s*(\d+)%\s+(\d+)%\s+(' + SIZE + r')\s+(\d+)\s+\d+/\d+\s+(.+?)\s*$')
UNITS_MS = {'s': 1000, 'ms': 1, '\u00b5s': 1e-3, 'ns': 1e-6}
SI = {'': 1, 'k': 1e3, 'M': 1e6, 'G': 1e9, 'T': 1e12}


def table_cells(path, seed, read, rand):
    """(copies, size) -> the table's figures ([ops, mibs, p99 ms] as text),
    or None where the cell failed, of the sweep of `seed`."""
    cells, mine = {}, False
    for line in open(path, encoding='utf-8'):
        if line.startswith('ravelor-sweep '):
            args = line.split(': ', 1)[1].split()
            mine = len(args) > 5 and args[5] == seed
            continue
        m = CELL.match(line)
        if not mine or not m or (m.group(1), m.group(2)) != (read, rand):
            continue
        figs = m.group(5).split()
        cells[(m.group(4), m.group(3))] = None if figs == ['failed'] else figs
    return cells


def translate(g):
    m = re.match(r'translate\(([\d.]+),([\d.]+)\)', g.get('transform', ''))
    return (float(m.group(1)), float(m.group(2))) if m else None


def svg_cells(path):
    """(copies, size) -> the cell's text, and the cells' fills, of the map
    as drawn: each text of the cells' size at the row and column of the
    ticks nearest it."""
    root = ET.parse(path).getroot()
    cols, rows, texts = [], [], []
    for g in root.iter(NS + 'g'):
        t = g.find(NS + 'text')
        at = translate(g)
        if t is None or at is None or t.text is None:
            continue
        if g.get('font-size') == '12.00':
            texts.append((at, t.text))
        elif g.get('text-anchor') == 'middle' and re.fullmatch(SIZE, t.text):
            cols.append((at[0], t.text))
        elif g.get('text-anchor') == 'end' and t.text.isdigit():
            rows.append((at[1], t.text))
    cells = {}
    for (x, y), text in texts:
        size = min(cols, key=lambda c: abs(c[0] - x))[1]
        copies = min(rows, key=lambda r: abs(r[0] - y))[1]
        if (copies, size) in cells:
            raise ValueError(f'two texts in the cell of {copies} copies at {size}')
        cells[(copies, size)] = text
    fills = []
    for g in root.iter(NS + 'g'):
        title = g.find(NS + 'title')
        if g.get('id', '').startswith('gnuplot_plot') and title is not None and \
                title.text.endswith('using 1:2:(0.5):(0.5):3'):
            for p in g.iter(NS + 'polygon'):
                r, gr, b = (int(v) for v in re.findall(r'\d+', p.get('fill')))
                fills.append(f'#{r:02x}{gr:02x}{b:02x}')
    return cells, fills


def value(text, measure):
    """The number a cell's text says (ms for p99), or None."""
    if measure == 'p99':
        m = re.fullmatch(r'([\d.]+) (s|ms|\u00b5s|ns)', text)
        return float(m.group(1)) * UNITS_MS[m.group(2)] if m else None
    m = re.fullmatch(r'([\d.]+)([kMGT]?)', text)
    return float(m.group(1)) * SI[m.group(2)] if m else None


def agrees(text, figure, measure):
    """Whether `text`, three figures, and the table's `figure`, to its
    decimals, are the same value rounded each its own way."""
    shown = value(text, measure)
    if shown is None or shown <= 0:
        return False
    want = float(figure)
    decimals = len(figure.split('.')[1]) if '.' in figure else 0
    room = 0.5 * 10 ** -decimals + 0.5 * 10 ** (math.floor(math.log10(shown)) - 2)
    return abs(shown - want) <= room * (1 + 1e-9)


def main():
    svg, table, seed, read, rand, measure = sys.argv[1:7]
    want = table_cells(table, seed, read, rand)
    got, fills = svg_cells(svg)
    bad = []
    if not want:
        bad.append(f'no cell of {read}% reads, {rand}% random in {table}')
    for at in sorted(set(want) | set(got)):
        what = f'{at[0]} copies at {at[1]}'
        if at not in got:
            bad.append(f'{what}: no cell drawn')
        elif at not in want:
            bad.append(f'{what}: a cell the table has not')
        elif want[at] is None:
            if got[at] != 'missing':
                bad.append(f'{what}: failed, drawn "{got[at]}"')
        elif not agrees(got[at], want[at][MEASURES[measure]], measure):
            bad.append(f'{what}: drawn "{got[at]}", the table says {want[at][MEASURES[measure]]}')
    for b in bad:
        print(svg + ': ' + b, file=sys.stderr)
    if not bad:
        print('\n'.join(fills))
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
