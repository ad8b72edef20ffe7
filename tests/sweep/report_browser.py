#!/usr/bin/env python3
"""report_browser.py CHROMIUM PAGE [--text T]... [--charts N]: the report
PAGE opened from its file in a real browser, headless, as a user opens
it: no error on its console and no exception, no request but the page's
own file, no script in it, every text T in what it shows (hostile names
as text, not markup), N charts (<figure> with an <svg>) each with ink in
its own screenshot, the page's screenshot not one colour, and printed
no wider than a page, so that no table is cut. Prints
what is wrong and exits 1; exits 0 when all is as it should be.

The browser is driven over the DevTools protocol on a pipe
(--remote-debugging-pipe: it reads our commands on fd 3 and writes on
fd 4, each message JSON ended by a NUL), so nothing listens on a port;
the caller runs it with the network off (unshare -n) where it can."""
import base64
import fcntl
import json
import os
import select
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_edges import rows  # noqa: E402

# A guard against a browser that never answers, not a wait: every step
# waits for the browser's own message.
GIVE_UP = 120
PAPER = 740  # px of a printed page's width within its margins


class browser:
    def __init__(self, exe, profile):
        cmd_r, self.cmd_w = os.pipe()
        self.resp_r, resp_w = os.pipe()

        def fds():
            a = fcntl.fcntl(cmd_r, fcntl.F_DUPFD, 10)
            b = fcntl.fcntl(resp_w, fcntl.F_DUPFD, 10)
            os.dup2(a, 3)
            os.dup2(b, 4)

        args = [exe, '--headless=new', '--remote-debugging-pipe', '--no-first-run', '--disable-gpu',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--disable-default-apps', '--disable-extensions', '--hide-scrollbars', '--mute-audio',
                '--user-data-dir=' + profile, '--window-size=1200,900']
        # Root's browser starts only without its sandbox; a user's keeps it.
        if hasattr(os, 'geteuid') and os.geteuid() == 0:
            args.append('--no-sandbox')
        # Its singleton's socket goes in TMPDIR, whose path a socket's
        # address must hold (108 bytes): the profile's own short folder,
        # not the test's deep scratch.
        self.proc = subprocess.Popen(args + ['about:blank'], preexec_fn=fds, pass_fds=(3, 4),
                                     env=dict(os.environ, TMPDIR=profile),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(cmd_r)
        os.close(resp_w)
        self.buf, self.next, self.events = b'', 0, []

    def send(self, method, params=None, session=None):
        self.next += 1
        m = {'id': self.next, 'method': method, 'params': params or {}}
        if session:
            m['sessionId'] = session
        os.write(self.cmd_w, json.dumps(m).encode() + b'\0')
        return self.wait(lambda x: x.get('id') == self.next)

    def wait(self, done):
        """Messages until one that `done` takes; the events on the way kept."""
        while True:
            while b'\0' in self.buf:
                one, self.buf = self.buf.split(b'\0', 1)
                m = json.loads(one)
                if 'method' in m:
                    self.events.append(m)
                if done(m):
                    if 'error' in m:
                        raise RuntimeError(f'{m["error"]}')
                    return m
            ready, _, _ = select.select([self.resp_r], [], [], GIVE_UP)
            if not ready:
                raise RuntimeError('the browser stopped answering')
            piece = os.read(self.resp_r, 1 << 20)
            if not piece:
                raise RuntimeError('the browser ended')
            self.buf += piece

    def close(self):
        try:
            os.write(self.cmd_w, json.dumps({'id': 0, 'method': 'Browser.close'}).encode() + b'\0')
        except OSError:
            pass
        try:
            self.proc.wait(GIVE_UP)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def png_colours(data):
    """The distinct colours of a PNG's pixels, up to 2."""
    with tempfile.NamedTemporaryFile(suffix='.png') as f:
        f.write(data)
        f.flush()
        lines, width, bpp = rows(f.name, 1 << 30)
    seen = set()
    for line in lines:
        for x in range(0, width * bpp, bpp):
            seen.add(bytes(line[x:x + min(bpp, 3)]))
            if len(seen) > 1:
                return seen
    return seen


# What the page shows and holds, read by the browser: its text, its
# scripts and what else could run or fetch, each chart's place.
PROBE = r'''JSON.stringify({
  text: document.body.innerText,
  scripts: document.scripts.length,
  handlers: Array.from(document.querySelectorAll('*')).filter(e =>
      Array.from(e.attributes).some(a => /^on/i.test(a.name))).length,
  fetching: document.querySelectorAll('iframe,object,embed,link[href],img,image,use[href]:not([href^="#"]),a[href]').length,
  figures: Array.from(document.querySelectorAll('figure')).map(f => {
    const s = f.querySelector('svg');
    const r = (s || f).getBoundingClientRect();
    return {svg: !!s, x: r.left + window.scrollX, y: r.top + window.scrollY, w: r.width, h: r.height};
  }),
  csp: !!document.querySelector('meta[http-equiv="Content-Security-Policy"]'),
})'''


def main(argv):
    exe, page = argv[0], os.path.abspath(argv[1])
    texts, charts, i = [], None, 2
    while i < len(argv):
        if argv[i] == '--text':
            texts.append(argv[i + 1])
        elif argv[i] == '--charts':
            charts = int(argv[i + 1])
        i += 2
    url = 'file://' + page
    bad = []
    with tempfile.TemporaryDirectory(prefix='rv-', dir='/tmp') as profile:
        b = browser(exe, profile)
        try:
            target = b.send('Target.createTarget', {'url': 'about:blank'})['result']['targetId']
            s = b.send('Target.attachToTarget', {'targetId': target, 'flatten': True})['result']['sessionId']
            for d in ('Runtime', 'Log', 'Network', 'Page'):
                b.send(d + '.enable', session=s)
            b.send('Page.navigate', {'url': url}, session=s)
            b.wait(lambda m: m.get('method') == 'Page.loadEventFired' and m.get('sessionId') == s)
            got = json.loads(b.send('Runtime.evaluate', {'expression': PROBE, 'returnByValue': True},
                                    session=s)['result']['result']['value'])
            shot = b.send('Page.captureScreenshot', {'format': 'png', 'captureBeyondViewport': True},
                          session=s)['result']['data']
            clips = []
            for f in got['figures']:
                if f['w'] >= 1 and f['h'] >= 1:
                    clip = {'x': f['x'], 'y': f['y'], 'width': f['w'], 'height': f['h'], 'scale': 1}
                    clips.append(b.send('Page.captureScreenshot', {'format': 'png', 'clip': clip,
                                                                   'captureBeyondViewport': True},
                                        session=s)['result']['data'])
                else:
                    clips.append(None)
            # Printed: as wide as a page of Letter or A4 within its
            # margins (740 px), no wider, so that no table is cut.
            b.send('Emulation.setEmulatedMedia', {'media': 'print'}, session=s)
            b.send('Emulation.setDeviceMetricsOverride', {'width': PAPER, 'height': 1000, 'deviceScaleFactor': 1,
                                                          'mobile': False}, session=s)
            printed = b.send('Runtime.evaluate', {'expression': 'document.documentElement.scrollWidth',
                                                  'returnByValue': True}, session=s)['result']['result']['value']
            # Whatever the page logged meanwhile, once the probes are done.
            b.send('Runtime.evaluate', {'expression': '0'}, session=s)
        finally:
            b.close()
    for e in b.events:
        m, p = e['method'], e.get('params', {})
        if m == 'Runtime.exceptionThrown':
            bad.append(f'an exception: {p["exceptionDetails"].get("text")}')
        elif m == 'Runtime.consoleAPICalled' and p.get('type') in ('error', 'warning', 'assert'):
            bad.append(f'the console says: {p.get("args")}')
        elif m == 'Log.entryAdded' and p['entry'].get('level') in ('error', 'warning'):
            bad.append(f'the log says: {p["entry"].get("text")} ({p["entry"].get("url", "")})')
        elif m == 'Network.requestWillBeSent' and p['request']['url'] != url:
            bad.append(f'a request leaves the page: {p["request"]["url"]}')
    if not got['csp']:
        bad.append('no Content-Security-Policy')
    if got['scripts'] or got['handlers'] or got['fetching']:
        bad.append(f'{got["scripts"]} scripts, {got["handlers"]} handlers, {got["fetching"]} elements that fetch')
    for t in texts:
        if t not in got['text']:
            bad.append(f'the page does not show {t!r}')
    figs = got['figures']
    if charts is not None and len(figs) != charts:
        bad.append(f'{len(figs)} charts, not {charts}')
    for k, (f, c) in enumerate(zip(figs, clips)):
        if not f['svg']:
            bad.append(f'chart {k + 1} has no svg')
        elif c is None or len(png_colours(base64.b64decode(c))) < 2:
            bad.append(f'chart {k + 1} is blank')
    if printed > PAPER:
        bad.append(f'printed, it is {printed} px wide, wider than a page ({PAPER} px)')
    if len(png_colours(base64.b64decode(shot))) < 2:
        bad.append('the page is all one colour')
    for x in bad:
        print(f'{page}: {x}')
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
