#!/usr/bin/env python3
"""key_edges.py PNG...: whether a chart's key, a list under its plot, fits
its image, as a user sees it in the PNG: gnuplot sizes the key by its
widest entry as it reckons one, so an entry too long runs its line's
sample off the image's right side. Prints each PNG with ink in the few
columns at its left or right edge below its title's band, and exits 1;
exits 0 when every key fits."""
import os
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_edges import BAND, EDGE, ink, rows  # noqa: E402


def main(paths):
    bad = 0
    for p in paths:
        try:
            lines, width, bpp = rows(p, 1 << 20)
        except (OSError, ValueError, zlib.error) as e:
            print(f'{p}: {e}')
            bad = 1
            continue
        edges = list(range(EDGE)) + list(range(width - EDGE, width))
        hit = [y for y, line in enumerate(lines) if y >= BAND and any(ink(line, x, bpp) for x in edges)]
        if hit:
            print(f'{p}: its key runs off the image (ink at its edge in row {hit[0]})')
            bad = 1
    return bad


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
