#!/usr/bin/env python3
"""asked.py CSV JSONL [ITERS OPTION...]: the rows of a sweep's CSV and JSON
lines as one table: one header, every row of its width. With the given
iters and the sweep's options, every row says what was asked: the iters,
--seconds and --ramp (empty, or null, where not given, and a ramp of 0
too), and has checks exactly where --verify asked for them. Every good
run of the real worker tells the CPU its copies' operations used, the
same in its CSV row as in its JSON line. Each good line's latency over time is in slots
of --slot (100 ms without it) and holds every operation of the run.
Prints what is wrong and exits 1.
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
    cpu = [('cpu_user_pct', 'user_pct', 100), ('cpu_sys_pct', 'sys_pct', 100), ('cpu_copy_max_pct', 'copy_max_pct', 100),
           ('cpu_voluntary_per_op', 'voluntary_switches_per_op', 1),
           ('cpu_involuntary_per_op', 'involuntary_switches_per_op', 1)]
    for r, j in zip(body, lines):
        col = dict(zip(head, r))
        if j['status'] != 'ok':
            continue
        c = j.get('cpu') or {}
        got = [(col.get(k, ''), c.get(n)) for k, n, _ in cpu]
        if any(v == '' or w is None or float(v) != w for v, w in got) or c['user_pct'] + c['sys_pct'] <= 0:
            sys.exit(f'the CPU figures of a good run, CSV and JSON: {got}')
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
        lot = j.get('latency_over_time')
        if j['status'] == 'ok':
            if not lot or lot['slot_ms'] != float(given('--slot') or 100):
                sys.exit(f'latency over time of a JSON line not in slots of --slot: {lot and lot["slot_ms"]}')
            ops = sum(s['ops'] for s in lot['slots'])
            if ops != j['read']['ops'] + j['write']['ops']:
                sys.exit(f'the latency over time holds {ops} operations, the run {j["read"]["ops"] + j["write"]["ops"]}')


main()
