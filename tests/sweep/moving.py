#!/usr/bin/env python3
"""moving.py SWEEP STANDIN SCRATCH: on a terminal (a pseudo-terminal of its
own), the progress line moves while a run is under way.

stand-in: one run of 3 s (the stand-in's copy sleeps that long) shows at
least two different elapsed times before it ends.
real: the real worker beside the sweep, with iters it would take hours
for, shows "starting" while its copy waits out the start allowance (no
rate, which would read 0), then the run's operations a second, from its
copy's own counters, above 0; on a terminal of 40 columns, every line
drawn fits in 39 (none wraps, to be left behind by the next); Ctrl-C then
stops the sweep, which removes its folders.

Every wait is for what the terminal shows, with a generous bound over all.
"""
import os
import pty
import re
import select
import shutil
import signal
import struct
import sys
import termios
import time

sweep, standin, scratch = sys.argv[1:4]
BOUND = 90  # seconds for each case, far beyond what it needs
ELAPSED = re.compile(rb"\rcopies 1, run 1 of 1: step 1 of 1, (?:starting, |\d+ ops/s, )?(\d+:\d\d) elapsed")
RATE = re.compile(rb"\rcopies 1, run 1 of 1: (?:step 1 of 1, )?(\d+) ops/s")
failures = []


def spawn(argv, env, cols=0):
    """The sweep with a new terminal as its standard input, output and
    error, `cols` wide if that is not 0."""
    pid, fd = pty.fork()
    if pid == 0:
        try:
            if cols:
                fcntl_ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 24, cols, 0, 0))
            os.chdir(scratch)
            os.execve(argv[0], argv, env)
        finally:
            os._exit(127)
    return pid, fd


def fcntl_ioctl(fd, op, arg):
    import fcntl
    fcntl.ioctl(fd, op, arg)


def read_until(fd, seen, done):
    """Reads the terminal into `seen` until done(seen) or it closes; False
    if the bound passed first."""
    end = time.monotonic() + BOUND
    while not done(seen):
        left = end - time.monotonic()
        if left <= 0:
            return False
        ready, _, _ = select.select([fd], [], [], left)
        if not ready:
            continue
        try:
            chunk = os.read(fd, 4096)
        except OSError:  # the terminal's other side closed
            chunk = b""
        if not chunk:
            return done(seen)
        seen += chunk
    return True


def finish(pid, fd, seen):
    """Reads what is left, then the sweep's status."""
    read_until(fd, seen, lambda s: False)
    os.close(fd)
    _, status = os.waitpid(pid, 0)
    return status


def fresh():
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(os.path.join(scratch, "work"))


# One run of 3 s with the stand-in: two elapsed times during it.
fresh()
env = dict(os.environ, STANDIN="rec,sleep=3000")
pid, fd = spawn([sweep, "--workdir", "work", "--plomet", standin, "-c", "1", "-r", "1",
                 "70", "100", "4096", "0", "25600", "7", "10", "scratch.img"], env)
seen = bytearray()
two = read_until(fd, seen, lambda s: len(set(ELAPSED.findall(s))) >= 2)
status = finish(pid, fd, seen)
if not two:
    failures.append("stand-in: fewer than two elapsed times during the run: %r" % bytes(seen))
if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
    failures.append("stand-in: the sweep did not end with status 0: %r" % bytes(seen))

# The real worker: its rate from its own counters, then Ctrl-C.
fresh()
pid, fd = spawn([sweep, "--workdir", "work", "-c", "1", "-r", "1",
                 "70", "50", "4096", "0", "256", "7", "2147483647", "scratch.img"], dict(os.environ), 40)
seen = bytearray()
moving = read_until(fd, seen, lambda s: any(int(r) > 0 for r in RATE.findall(s)))
if moving:
    os.write(fd, b"\x03")
else:
    os.kill(pid, signal.SIGKILL)
status = finish(pid, fd, seen)
if not moving:
    failures.append("real: no rate above 0 during the run: %r" % bytes(seen))
elif not os.WIFSIGNALED(status) or os.WTERMSIG(status) != signal.SIGINT:
    failures.append("real: the sweep did not end by Ctrl-C: status %d, %r" % (status, bytes(seen)))
# What was drawn before the first rate: "starting", never a rate of 0.
first = RATE.search(bytes(seen))
before = bytes(seen)[:first.start()] if first else bytes(seen)
if b"starting" not in before or re.search(rb"\rcopies 1[^\r]* ops/s", before):
    failures.append("real: not 'starting' before the rate: %r" % before)
# The progress line's every drawing, and the blanks over it, within 39
# columns: the pieces between carriage returns that are not the table's.
for piece in re.split(rb"[\r\n]", bytes(seen)):
    if (piece.startswith(b"copies ") and b"runs" not in piece or piece.strip() == b"") and len(piece) > 39:
        failures.append("real: a line of %d columns on a terminal of 40: %r" % (len(piece), piece))
left = os.listdir(os.path.join(scratch, "work"))
if moving and left:
    failures.append("real: left behind after Ctrl-C: %s" % left)

if failures:
    print("\n".join(failures), file=sys.stderr)
    print("(scratch folder kept: %s)" % scratch, file=sys.stderr)
    sys.exit(1)
shutil.rmtree(scratch)
