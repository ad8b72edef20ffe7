#!/usr/bin/env python3
"""asked.py CSV JSONL [ITERS OPTION...]: the rows of a sweep's CSV and JSON
lines as one table: one header, every row of its width. With the given
iters and the sweep's options, every row says what was asked: the iters,
--seconds and --ramp (empty, or null, where not given, and a ramp of 0
too), and has checks exactly where --verify asked for them. Prints what is
wrong and exits 1.
"""
import csv
import json
import sys


def main():
    rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8', errors='surrogateescape')))
    lines = [json.loads(l) for l in open(sys.argv[2], encoding='utf-8') if l.strip()]
    head, body = rows[0], rows[1:]
    bad = [r for r in body if len(r) != len(head) or r == head]
    if bad:
        sys.exit(f'{sys.argv[1]}: rows not of the header\'s {len(head)} columns, or a second header: {bad[:2]}')
    if len(lines) != len(body):
        sys.exit(f'{len(body)} rows in {sys.argv[1]}, {len(lines)} lines in {sys.argv[2]}')
    if len(sys.argv) < 4:
        return
    opts = sys.argv[4:]

    def given(name):
        return opts[opts.index(name) + 1] if name in opts else ''
    # A ramp of 0 s leaves nothing out: written as none.
    ramp = given('--ramp')
    want = (sys.argv[3], given('--seconds'), '' if ramp == '0' else ramp, '--verify' in opts)
    for r, j in zip(body, lines):
        col = dict(zip(head, r))
        got = (col['given_iters'], col['given_seconds'], col['given_ramp'], col['verify_checked'] != '')
        if got != want:
            sys.exit(f'(iters, seconds, ramp, checked) of a row: {got}, want {want}')
        g = j.get('given') or {}
        got = (str(g.get('iters')), str(g.get('seconds') or ''), str(g.get('ramp') or ''), 'verify' in j)
        if got != want:
            sys.exit(f'(iters, seconds, ramp, checked) of a JSON line: {got}, want {want}')


main()
