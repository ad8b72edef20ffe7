"""shown.py FILE...: each file is UTF-8 and holds no control character
but the line break, as what the programs write to a terminal or a log
must, whatever names it shows."""
import sys

bad = 0
for f in sys.argv[1:]:
    b = open(f, "rb").read()
    try:
        t = b.decode("utf-8")
    except UnicodeDecodeError as e:
        print(f"{f}: no UTF-8: {e}", file=sys.stderr)
        bad = 1
        continue
    for c in t:
        if c != "\n" and (ord(c) < 0x20 or 0x7F <= ord(c) < 0xA0):
            print(f"{f}: a raw control character {ord(c):#04x}: {t!r}", file=sys.stderr)
            bad = 1
            break
sys.exit(bad)
