#!/usr/bin/env python3
"""heat_png.py PNG COLOUR...: whether a heat map's PNG decodes and shows
each cell's fill (#rrggbb, as the sweep chose it) over a cell's area, as a
user sees it: prints what is missing and exits 1, or exits 0."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_edges import rows  # noqa: E402

AREA = 5000  # px: a cell of the smallest map drawn is far more, a key's swatch less
NEAR = 3     # of 255 a channel, gnuplot's rounding of its palette


def main():
    lines, width, bpp = rows(sys.argv[1], 1 << 20)
    if bpp < 3 or not lines:
        print(sys.argv[1] + ": no colour PNG")
        return 1
    want = [tuple(int(c[k:k + 2], 16) for k in (1, 3, 5)) for c in sys.argv[2:]]
    seen = [0] * len(want)
    for line in lines:
        for x in range(0, width * bpp, bpp):
            px = line[x:x + 3]
            for i, w in enumerate(want):
                if all(abs(px[k] - w[k]) <= NEAR for k in range(3)):
                    seen[i] += 1
    bad = [f"{c}: {n} px" for c, n, in zip(sys.argv[2:], seen) if n < AREA]
    for b in bad:
        print(sys.argv[1] + ": no cell of " + b)
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
