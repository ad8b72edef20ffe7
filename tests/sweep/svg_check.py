#!/usr/bin/env python3
"""svg_check.py WHAT SVG [JSONL]: what a user sees of a chart, read from
gnuplot's own SVG; prints what is wrong and exits 1, or exits 0.

  keys SVG          no key entry (its text and sample) and no copy-count
                    label lies on a data point
  throughput SVG    one throughput series, the right axis its MiB/s
  ends SVG JSONL    each count's line of the distribution (its first
                    panel) ends at the largest latency of the count's good
                    runs in JSONL
  title SVG [TEXT]  the chart's title, its lines read as one, begins with
                    TEXT; without TEXT, prints it
  panels SVG [TITLE...]  the chart has a plot for each TITLE (one where
                    none is given), each TITLE a text centred over its plot
  peak SVG          of a latency over time chart, prints the seconds and
                    the latency (ms) of the highest point of its max line,
                    read on its axes, and its longest gap (s) between two
                    points, where no operation completed
"""
import html
import json
import math
import re
import sys

FONT = 10.0  # the charts' font size, px
POINT = 4.0  # a point's radius at pointsize 1, px, and some


def groups(svg):
    """The plots of an SVG: (id, title, body), in order."""
    out = []
    for m in re.finditer(r'<g id="gnuplot_plot_(\w+)" ><title>(.*?)</title>(.*?</g>)\n\t</g>', svg, re.S):
        out.append((m.group(1), m.group(2), m.group(3)))
    return out


def texts(body):
    """(x, y, anchor, text) of each text of a body."""
    return [(float(m.group(1)), float(m.group(2)), m.group(3), m.group(4))
            for m in re.finditer(r'<g transform="translate\(([\d.-]+),([\d.-]+)\)"[^>]*text-anchor="(\w+)">\s*'
                                 r'<text>(.*?)</text>', body, re.S)]


def uses(body):
    return [(float(m.group(1)), float(m.group(2)))
            for m in re.finditer(r"<use xlink:href='#gpPt\d+' transform='translate\(([\d.-]+),([\d.-]+)\)", body)]


def paths(body):
    """Each path's subpaths, each a list of (x, y)."""
    out = []
    for m in re.finditer(r"<path [^>]*d='([^']*)'", body):
        subs = []
        for sub in re.findall(r'M[^M]*', m.group(1)):
            subs.append([(float(x), float(y)) for x, y in re.findall(r'([\d.-]+),([\d.-]+)', sub)])
        out.append(subs)
    return out


def text_box(x, y, anchor, t):
    """A text's box: left, top, right, bottom; gnuplot's y is a little
    below the text's middle."""
    w = 0.62 * FONT * len(t)
    left = {'end': x - w, 'middle': x - w / 2}.get(anchor, x)
    return (left, y - FONT, left + w, y + 0.3 * FONT)


def overlaps(box, p, r=POINT):
    return box[0] - r <= p[0] <= box[2] + r and box[1] - r <= p[1] <= box[3] + r


def keys(svg):
    bad = []
    entries, points, labels = [], [], []
    for gid, title, body in groups(svg):
        pts = uses(body)
        if title.startswith('gnuplot_plot_'):  # labels, no key entry
            labels += [(text_box(*t), t[3]) for t in texts(body)]
            continue
        ts = texts(body)
        subs = [sub for path in paths(body) for sub in path]
        # A titled plot begins with its key entry: its text, then its
        # sample (the subpaths, and for points the last point, in the
        # text's row just right of it).
        sample = []
        if ts:
            tx, ty = ts[0][0], ts[0][1]
            near = lambda p: abs(p[1] - (ty - 3.25)) <= FONT and tx < p[0] <= tx + 60
            while subs and all(near(p) for p in subs[0]):
                sample += subs.pop(0)
            if pts and near(pts[-1]):
                sample.append(pts.pop())
            box = text_box(*ts[0])
            xs = [p[0] for p in sample] + [box[0], box[2]]
            ys = [p[1] for p in sample] + [box[1], box[3]]
            entries.append(((min(xs), min(ys), max(xs), max(ys)), title))
        points += [(p, title) for p in pts]
        for sub in subs:
            points += [(p, title) for p in sub]
    if not points:
        bad.append('no data points found')
    for box, title in entries:
        for p, of in points:
            if overlaps(box, p):
                bad.append(f'the key entry {title!r} at {box} lies on a point of {of!r} at {p}')
                break
    for box, t in labels:
        for p, of in points:
            if overlaps(box, p, 2.5):
                bad.append(f'the label {t!r} at {box} lies on a point of {of!r} at {p}')
                break
    return bad


def throughput(svg):
    # Every plot drawn with lines, titled or not, but the saturation mark.
    series = [t for _, t, body in groups(svg) if '<path' in body and not t.startswith('saturates at ')]
    bad = []
    if series != ['ops/s']:
        bad.append(f'throughput series {series}, want one, ops/s')
    if not re.search(r'<text>MiB/s \(\d+ (KiB|MiB|bytes?) an operation\)</text>', svg):
        bad.append('no right axis of MiB/s an operation')
    return bad


def latency_ms(label):
    m = re.fullmatch(r'([\d.]+) (ns|µs|ms|s)', label)
    if not m:
        return None
    return float(m.group(1)) * {'ns': 1e-6, 'µs': 1e-3, 'ms': 1, 's': 1e3}[m.group(2)]


def latency_ticks(svg):
    """The y of each latency tick, by the tick's own mark before its label:
    sorted (y, log10 ms)."""
    ticks = []
    for m in re.finditer(r"d='M([\d.]+),([\d.]+) L[\d.]+,\2 [^']*'/>\s*<g transform=\"translate\([\d.]+,[\d.]+\)\""
                         r"[^>]*text-anchor=\"end\">\s*<text>(.*?)</text>", svg):
        v = latency_ms(m.group(3))
        if v:
            ticks.append((float(m.group(2)), math.log10(v)))
    return sorted(set(ticks))


def peak(svg):
    ticks = latency_ticks(svg)
    xs = sorted(set((float(m.group(1)), float(m.group(2))) for m in re.finditer(
        r"d='M([\d.]+),[\d.]+ L\1,[\d.]+ [^']*'/>\s*<g transform=\"translate\([\d.]+,[\d.]+\)\""
        r"[^>]*text-anchor=\"middle\">\s*<text>([\d.]+)</text>", svg)))
    if len(ticks) < 2 or len(xs) < 2:
        return [f'no ticks to read the axes by: {ticks} {xs}']
    # The max line's points, but the last, its key's sample.
    pts = [p for _, _, body in groups(svg) if [t[3] for t in texts(body)][:1] == ['max'] for p in uses(body)[:-1]]
    if not pts:
        return ['no max line']
    x, y = min(pts, key=lambda p: p[1])
    (y0, l0), (y1, l1) = ticks[0], ticks[-1]
    (x0, s0), (x1, s1) = xs[0], xs[-1]
    secs = lambda x: s0 + (x - x0) * (s1 - s0) / (x1 - x0)
    at = sorted(secs(p[0]) for p in pts)
    gap = max([b - a for a, b in zip(at, at[1:])] + [0])
    print(f'{secs(x):.3f} {10 ** (l0 + (y - y0) * (l1 - l0) / (y1 - y0)):.3f} {gap:.3f}')
    return []


def ends(svg, jsonl):
    ticks = latency_ticks(svg)
    if len(ticks) < 2:
        return [f'no latency ticks to read the axis by: {ticks}']
    # y = a + b log10(ms), from the two ticks farthest apart.
    (y0, l0), (y1, l1) = ticks[0], ticks[-1]
    b = (y1 - y0) / (l1 - l0)
    want = {}
    for line in jsonl.splitlines():
        if not line.strip():
            continue
        r = json.loads(line)
        if r['status'] != 'ok':
            continue
        mx = max(r[d]['latency_ns']['max'] for d in ('read', 'write') if r[d]['latency_ns']['count'])
        want[r['copies']] = max(want.get(r['copies'], 0), mx)
    bad = []
    got = {}
    for gid, title, body in groups(svg):
        m = re.fullmatch(r'(\d+) cop(y|ies)', title)
        # The first panel's, where there are three (ids 1a, 1b, 1c).
        if not m or (gid[-1].isalpha() and gid[-1] != 'a'):
            continue
        ps = paths(body)
        line = [p for subs in ps for sub in subs[1:] for p in sub]
        got[int(m.group(1))] = line[-1] if line else None
    if sorted(got) != sorted(want):
        bad.append(f'lines for counts {sorted(got)}, want {sorted(want)}')
    for c, mx in want.items():
        p = got.get(c)
        if not p:
            bad.append(f'no line of {c} copies')
            continue
        y = y0 + b * (math.log10(mx / 1e6) - l0)
        if abs(p[1] - y) > 1.5:
            bad.append(f'the line of {c} copies ends at y {p[1]}, its largest latency {mx} ns is at y {y:.2f}')
    return bad


def title(svg, want):
    # The title's lines: the first text that begins as ours, then each
    # centred under the one before it.
    ts = [(float(m.group(1)), float(m.group(2)), html.unescape(m.group(3)))
          for m in re.finditer(r'<g transform="translate\(([\d.-]+),([\d.-]+)\)"[^>]*text-anchor="middle">\s*'
                               r'<text>(.*?)</text>', svg, re.S)]
    first = [i for i, t in enumerate(ts) if t[2].startswith('ravelor-sweep ')]
    if not first:
        return ['no title']
    lines = [ts[first[0]]]
    for t in ts[first[0] + 1:]:
        if t[0] != lines[-1][0] or not 0 < t[1] - lines[-1][1] <= 2 * FONT:
            break
        lines.append(t)
    text = ''.join(t[2] for t in lines)
    if want is None:
        print(text)
    elif not text.startswith(want):
        return [f'its title {text!r} begins not with {want!r}']
    return []


def panels(svg, want):
    plots = groups(svg)
    centred = [html.unescape(m.group(1))
               for m in re.finditer(r'text-anchor="middle">\s*<text>(.*?)</text>', svg, re.S)]
    bad = []
    if len(plots) != max(1, len(want)):
        bad.append(f'{len(plots)} plots, not {max(1, len(want))}')
    bad += [f'no panel titled {w!r}' for w in want if w not in centred]
    return bad


def main():
    what, svg = sys.argv[1], open(sys.argv[2], encoding='utf-8').read()
    if what == 'keys':
        bad = keys(svg)
    elif what == 'throughput':
        bad = throughput(svg)
    elif what == 'peak':
        bad = peak(svg)
    elif what == 'panels':
        bad = panels(svg, sys.argv[3:])
    elif what == 'title':
        bad = title(svg, sys.argv[3] if len(sys.argv) > 3 else None)
    else:
        bad = ends(svg, open(sys.argv[3], encoding='utf-8').read())
    for b in bad:
        print(f'{sys.argv[2]}: {b}')
    sys.exit(1 if bad else 0)


if __name__ == '__main__':
    main()
