#!/usr/bin/env python3
"""matrix_rows.py CSV JSONL READS RANDS SIZES COPIES REPEATS BLKSZ BEGIN END ITERS:
whether a matrix's CSV and JSON lines are its runs, as a user reads them:
one row per run, the CSV's and the JSON line's the same run; each cell of
the lists (READS, RANDS, SIZES in bytes, COPIES: comma lists) run REPEATS
times, each run good, of its own mix and block size, over the bytes of
blocks BEGIN to END of BLKSZ counted in its own blocks, its operations
ITERS a copy of its size; the rows in the order the runs were made (their
times), each repeat round whole before the next, and no round in the plain
nested order. Prints the order of the runs, one "read rand blksz copies
repeat" a line; prints what is wrong and exits 1.
"""
import csv
import itertools
import json
import sys


def main():
    f_csv, f_json = sys.argv[1:3]
    reads, rands, sizes, copies = ([int(x) for x in a.split(',')] for a in sys.argv[3:7])
    repeats, blksz, begin, end, iters = (int(x) for x in sys.argv[7:12])
    rows = list(csv.DictReader(open(f_csv, newline='', encoding='utf-8', errors='surrogateescape')))
    lines = [json.loads(l) for l in open(f_json, encoding='utf-8') if l.strip()]
    cells = list(itertools.product(reads, rands, sizes, copies))
    bad = []

    def wrong(what):
        bad.append(what)

    if len(rows) != len(cells) * repeats or len(lines) != len(rows):
        sys.exit(f'{len(rows)} rows in {f_csv}, {len(lines)} lines in {f_json}: '
                 f'{len(cells)} cells of {repeats} runs are {len(cells) * repeats}')
    order = []
    for n, (r, j) in enumerate(zip(rows, lines), 1):
        w = j['workload']
        run = (int(r['read_pct']), int(r['rand_pct']), int(r['blksz']), int(r['copies']), int(r['repeat']))
        if run != (w['read_pct'], w['rand_pct'], w['blksz'], j['copies'], j['repeat']) or r['time'] != j['time']:
            wrong(f'row {n}: the CSV has {run} at {r["time"]}, the JSON line {w} at {j["time"]}')
        rd, rn, bs, c, k = run
        order.append(run)
        if r['status'] != 'ok' or j['status'] != 'ok':
            wrong(f'row {n}: {r["status"]} {r["error"]}')
            continue
        # The same bytes at every size, counted in blocks of the run's own.
        b, e = int(r['begin_blk']), int(r['end_blk'])
        if (b * bs, e * bs) != (begin * blksz, end * blksz) or (w['begin_blk'], w['end_blk']) != (b, e):
            wrong(f'row {n}: blocks {b} to {e} of {bs} bytes, not bytes {begin * blksz} to {end * blksz}')
        # What the copies were told, plain decimals, is the run's workload.
        if j['args'][:5] != [str(v) for v in (rd, rn, bs, b, e)]:
            wrong(f'row {n}: the copies were told {j["args"][:5]} for {run}')
        # What they did: ITERS operations a copy of the run's size, its mix.
        ops = j['read']['ops'] + j['write']['ops']
        if ops != iters * c or j['read']['bytes'] + j['write']['bytes'] != ops * bs:
            wrong(f'row {n}: {ops} operations of {j["read"]["bytes"] + j["write"]["bytes"]} bytes for {run}')
        if (rd == 0 and j['read']['ops']) or (rd == 100 and j['write']['ops']):
            wrong(f'row {n}: {j["read"]["ops"]} reads, {j["write"]["ops"]} writes at {rd}% reads')
    times = [r['time'] for r in rows]
    if times != sorted(times):
        wrong(f'the rows are not in the order of their times: {times}')
    # Each cell REPEATS times, once in each round, the rounds one after another.
    for k in range(1, repeats + 1):
        got = [o[:4] for o in order if o[4] == k]
        if sorted(got) != sorted(cells):
            wrong(f'round {k} ran {got}, not every cell once')
        elif got == cells:
            wrong(f'round {k} ran the cells in the plain nested order')
    if [o[4] for o in order] != sorted(o[4] for o in order):
        wrong(f'rounds not one after another: {[o[4] for o in order]}')
    for b in bad[:10]:
        print(b, file=sys.stderr)
    if bad:
        sys.exit(1)
    for o in order:
        print(*o)


main()
