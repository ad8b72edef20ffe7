#!/usr/bin/env python3
"""links.py <file.md>...: every relative link and image of the pages leads
to a file that is there, and every #anchor to a heading of its page, so
that the README's reference stays reachable wherever the pages are (the
tree, /usr/share/doc/ravelor, the Windows zip). Says each broken link and
exits 1."""
import os
import re
import sys

link = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")


def slug(heading):
    # As GitHub makes a heading's anchor.
    s = heading.strip().lower()
    s = re.sub(r"[^\w\- ]", "", s)
    return s.replace(" ", "-")


def anchors(path):
    out, fenced = set(), False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("```"):
                fenced = not fenced
            elif not fenced and line.startswith("#"):
                out.add(slug(line.lstrip("#")))
    return out


bad = 0
for page in sys.argv[1:]:
    fenced = False
    with open(page, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            if line.startswith("```"):
                fenced = not fenced
            if fenced:
                continue
            for target in link.findall(line):
                if re.match(r"[a-z]+:", target):
                    continue  # a URL: not ours to check
                path, _, anchor = target.partition("#")
                to = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
                if not os.path.isfile(to):
                    print(f"{page}:{n}: {target}: no file {to}")
                    bad += 1
                elif anchor and to.endswith(".md") and anchor not in anchors(to):
                    print(f"{page}:{n}: {target}: no heading #{anchor} in {to}")
                    bad += 1
sys.exit(1 if bad else 0)
