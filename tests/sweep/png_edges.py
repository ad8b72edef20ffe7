#!/usr/bin/env python3
"""png_edges.py PNG...: whether a chart's title fits its image, as a user
sees it in the PNG: gnuplot centres a title, so one wider than the image
runs off both its sides. Prints each PNG with ink in the few columns at
its left or right edge within its title's band (the top rows), and exits
1; exits 0 when every title fits."""
import struct
import sys
import zlib

BAND = 90  # px from the top: a title of several lines, and some
EDGE = 3   # px at each side that a fitting title leaves blank


def rows(path, count):
    """The first `count` rows of a PNG, each a bytearray, and its bytes a
    pixel (8-bit grey, RGB or RGBA, without interlace, as gnuplot's are)."""
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG')
    pos, idat, width, bpp = 8, b'', 0, 0
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b'IHDR':
            width, _, depth, colour = struct.unpack('>IIBB', body[:10])
            if depth != 8 or colour not in (0, 2, 4, 6) or body[12] != 0:
                raise ValueError('a PNG of a kind gnuplot does not write')
            bpp = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
        elif kind == b'IDAT':
            idat += body
    raw = zlib.decompressobj().decompress(idat)
    stride = width * bpp
    out, prev = [], bytearray(stride)
    for y in range(count):
        at = y * (stride + 1)
        if at + stride + 1 > len(raw):
            break
        f, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + ((a + b) >> 1)) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out.append(line)
        prev = line
    return out, width, bpp


def ink(line, x, bpp):
    return min(line[x * bpp:x * bpp + min(bpp, 3)]) < 160


def main(paths):
    bad = 0
    for p in paths:
        try:
            lines, width, bpp = rows(p, BAND)
        except (OSError, ValueError, zlib.error) as e:
            print(f'{p}: {e}')
            bad = 1
            continue
        edges = list(range(EDGE)) + list(range(width - EDGE, width))
        hit = [y for y, line in enumerate(lines) if any(ink(line, x, bpp) for x in edges)]
        if hit:
            print(f'{p}: its title runs off the image (ink at its edge in row {hit[0]})')
            bad = 1
    return bad


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
