#!/usr/bin/env python3
"""The browser tests: the web build in headless Chromium, served on 127.0.0.1.

  1. the page boots to the home screen: its screenshot matches the offscreen renderer's picture
     of the home screen, block by block within a tolerance;
  2. Classic level 1 is won by its solution script, given in the address's query;
  3. after a reload (same browser profile), the stored current level is 2, and its solution
     wins it: progress survived in the browser's storage;
  4. IQ level 1 is won by its solution script;
  5. a malformed script in the query is refused with a clear error before the game starts;
  6. where the browser holds audio back until a gesture, a veil asks for a tap, and the tap
     starts the sound;
  7. hiding the page pauses the game and flushes the data folder, showing it resumes;
  8. the fetch transport of the remote settings: a document arrives whole, a missing one and an
     oversized one are failures with their reason.

The checks run in three groups side by side, each in a browser with a profile of its own (1, 4
and 5; 2 and 3; 6, 7 and 8); the levels play on fixed steps. Usage: browser_test.py WEB_BUILD_DIR [NATIVE_GAME]. Every temporary folder is
removed, also when the run fails or is interrupted.
"""
import base64
import itertools
import json
import os
import pathlib
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import zlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "scripts"))
import web_serve  # noqa: E402

CHROMIUM_FLAGS = [
    "--headless", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--no-first-run", "--disable-quic", "--enable-unsafe-swiftshader",
    "--autoplay-policy=no-user-gesture-required", "--window-size=540,960", "--hide-scrollbars",
]
# A page that plays a level on fixed steps (FIXED_DT) needs no display clock: the next frame starts
# as soon as the last one is drawn.
FAST_FRAMES_FLAGS = ["--disable-frame-rate-limit", "--disable-gpu-vsync"]
FIXED_DT = "0.0166667"
if os.geteuid() == 0:
    CHROMIUM_FLAGS.append("--no-sandbox")


def remove_folder(path):
    """Removes a folder; a browser's last helper processes may still be writing into it."""
    for _ in range(10):
        shutil.rmtree(path, ignore_errors=True)
        if not os.path.exists(path):
            return
        time.sleep(0.2)


def read_png(path):
    """(width, height, channels, rows) of an 8-bit, non-interlaced RGB or RGBA PNG: rows are bytes,
    `channels` to a pixel."""
    data = pathlib.Path(path).read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    pos, idat, width, height, channels = 8, [], 0, 0, 0
    while pos < len(data):
        length = int.from_bytes(data[pos:pos + 4], "big")
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            depth, colour, interlace = body[8], body[9], body[12]
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"{path}: only 8-bit RGB(A) PNGs are read here")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat.append(body)
    if not channels:
        raise ValueError(f"{path}: no image header")
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    if len(raw) < height * (stride + 1):
        raise ValueError(f"{path}: the image data is shorter than its header says")
    # The row above is added byte by byte without carries between bytes: the low seven bits of
    # every byte at once, then the top bit by exclusive or.
    low, top = int.from_bytes(b"\x7f" * stride, "big"), int.from_bytes(b"\x80" * stride, "big")
    rows, prev = [], bytes(stride)
    for y in range(height):
        at = y * (stride + 1)
        kind, line = raw[at], raw[at + 1:at + 1 + stride]
        if kind == 2:  # up
            a, b = int.from_bytes(line, "big"), int.from_bytes(prev, "big")
            line = (((a & low) + (b & low)) ^ ((a ^ b) & top)).to_bytes(stride, "big")
        elif kind == 1:  # sub: a running sum per channel
            out = bytearray(stride)
            for k in range(channels):
                out[k::channels] = bytes(map((255).__and__, itertools.accumulate(line[k::channels])))
            line = bytes(out)
        elif kind in (3, 4):
            line = unfilter_slowly(kind, line, prev, channels)
        elif kind != 0:
            raise ValueError(f"{path}: row {y} has the unknown filter {kind}")
        rows.append(line)
        prev = line
    return width, height, channels, rows


def unfilter_slowly(kind, line, prev, channels):
    """A row under the average (3) or Paeth (4) filter, which depend on the byte just decoded."""
    line = bytearray(line)
    for x in range(len(line)):
        a = line[x - channels] if x >= channels else 0
        b, c = prev[x], prev[x - channels] if x >= channels else 0
        if kind == 3:
            line[x] = (line[x] + (a + b) // 2) & 255
        else:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    return bytes(line)


def blocks(png, across=9, down=16):
    """Mean colour of each cell of an across x down grid (every other pixel of every other row)."""
    w, h, ch, rows = png
    out = []
    for by in range(down):
        for bx in range(across):
            y0, y1, x0, x1 = by * h // down, (by + 1) * h // down, bx * w // across, (bx + 1) * w // across
            s = [0, 0, 0]
            for y in range(y0, y1, 2):
                for k in range(3):
                    s[k] += sum(rows[y][x0 * ch + k:x1 * ch:2 * ch])
            n = len(range(y0, y1, 2)) * len(range(x0, x1, 2))
            out.append(tuple(v / n for v in s))
    return out


def largest_difference(seen, expected):
    """The largest difference of one channel's mean between two pictures' blocks (0 to 255)."""
    return max(max(abs(a - c) for a, c in zip(p, q)) for p, q in zip(seen, expected))


class ProtocolError(RuntimeError):
    """The browser refused a command (a page between documents, say); it is still there."""


class Browser:
    """One headless Chromium with its own profile folder (in `parent`, else in the system's temporary
    folder), driven over the DevTools protocol on a pipe (no port is opened). close() ends it and
    removes the profile; kill() does so from any thread, without asking."""

    def __init__(self, autoplay=True, parent=None, fast_frames=False):
        flags = [f for f in CHROMIUM_FLAGS if autoplay or not f.startswith("--autoplay-policy")]
        if fast_frames:
            flags += FAST_FRAMES_FLAGS
        self.profile = tempfile.mkdtemp(prefix="aha-chromium-", dir=parent)
        self._lock, self._ended, self._fds_closed = threading.Lock(), False, False
        to_chrome_r, self._to_chrome = os.pipe()
        self._from_chrome, from_chrome_w = os.pipe()
        # Chromium reads commands from fd 3 and answers on fd 4.
        def fds():
            read_end, write_end = os.dup(to_chrome_r), os.dup(from_chrome_w)
            os.dup2(read_end, 3)
            os.dup2(write_end, 4)
        try:
            self.proc = subprocess.Popen(
                ["chromium", *flags, f"--user-data-dir={self.profile}", "--remote-debugging-pipe",
                 "about:blank"], preexec_fn=fds, pass_fds=(3, 4),
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except OSError:
            for fd in (to_chrome_r, self._to_chrome, self._from_chrome, from_chrome_w):
                os.close(fd)
            shutil.rmtree(self.profile, ignore_errors=True)
            raise
        os.close(to_chrome_r)
        os.close(from_chrome_w)
        self._buffer, self._next, self.console = b"", 0, []
        try:
            self._attach()
        except Exception:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _attach(self):
        targets = self.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", targetId=page["targetId"], flatten=True)["sessionId"]
        self.call("Runtime.enable", session=True)
        self.call("Page.enable", session=True)
        # A phone-sized portrait viewport, the same size as the offscreen reference picture.
        self.call("Emulation.setDeviceMetricsOverride", session=True, width=540, height=960,
                  deviceScaleFactor=1, mobile=False)

    def close(self):
        """Ends the browser politely; only from the thread that drives it."""
        if not self._ended:
            try:
                self.call("Browser.close")
            except Exception:
                pass
        self._end()
        if not self._fds_closed:
            self._fds_closed = True
            os.close(self._to_chrome)
            os.close(self._from_chrome)

    def kill(self):
        """Ends the browser at once, from any thread (the pipes close when the test exits)."""
        self.proc.kill()
        self._end()

    def _end(self):
        with self._lock:
            if self._ended:
                return
            self._ended = True
            try:
                self.proc.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
            remove_folder(self.profile)

    def call(self, method, session=False, **params):
        self._next += 1
        message = {"id": self._next, "method": method, "params": params}
        if session:
            message["sessionId"] = self.session
        try:
            os.write(self._to_chrome, json.dumps(message).encode() + b"\0")
        except OSError as e:
            raise RuntimeError(f"{method}: chromium went away ({e.strerror})") from None
        while True:
            while b"\0" not in self._buffer:
                # A browser that stops answering fails the test instead of hanging it.
                if not select.select([self._from_chrome], [], [], 60)[0]:
                    raise RuntimeError(f"{method}: no answer from chromium in 60 s")
                chunk = os.read(self._from_chrome, 1 << 16)
                if not chunk:
                    raise RuntimeError(f"{method}: chromium went away")
                self._buffer += chunk
            raw, self._buffer = self._buffer.split(b"\0", 1)
            reply = json.loads(raw)
            if reply.get("method") == "Runtime.consoleAPICalled":
                args = reply["params"]["args"]
                self.console.append((reply["params"]["type"], " ".join(str(a.get("value", "")) for a in args)))
            if reply.get("id") == self._next:
                if "error" in reply:
                    raise ProtocolError(f"{method}: {reply['error']}")
                return reply.get("result", {})

    def evaluate(self, expression):
        return self.call("Runtime.evaluate", session=True, expression=expression,
                         returnByValue=True)["result"].get("value")

    def open(self, url):
        self.console = []
        self.call("Page.navigate", session=True, url=url)

    def wait_for(self, expression, seconds):
        """Polls a page expression until it is truthy; its last value."""
        deadline = time.monotonic() + seconds
        while True:
            try:
                value = self.evaluate(expression)
            except ProtocolError:
                value = None  # the page is between documents
            if value or time.monotonic() > deadline:
                return value
            time.sleep(0.1)

    def screenshot(self, path):
        # Encoded for speed: every row is filtered against the one above, which read_png undoes
        # for a whole row at once.
        data = self.call("Page.captureScreenshot", session=True, format="png", optimizeForSpeed=True)["data"]
        pathlib.Path(path).write_bytes(base64.b64decode(data))


def run_to_end(browser, url, seconds=120):
    """Opens the page and waits for the game to end its run: (exit code, levels won, error lines).
    The budget only catches a page that never ends: ./test runs these beside the other suites, and
    a level played on fixed steps as fast as the browser can draw takes what the machine gives it
    (Classic 1 takes about 15 s alone on two cores, up to 30 s beside the sanitizers)."""
    browser.open(url)
    state = browser.wait_for("document.body && document.body.dataset.exit !== undefined && "
                             "JSON.stringify(document.body.dataset)", seconds)
    data = json.loads(state) if state else {}
    exit_code = int(data["exit"]) if "exit" in data else None
    return exit_code, [w for w in data.get("won", "").split(",") if w], data.get("errors", "")


PROBE_PAGE = """<!doctype html><meta charset="utf-8"><title>fetch probe</title><body><script>
var probeLines = [];
var Module = { arguments: ['config.json', 'missing.json', 'big.json'],
               print: function (text) { probeLines.push(text); } };
</script><script src="aha_web_fetch_probe.js"></script>"""


def fetch_probe(browser, probe_dir, work):
    """Serves the transport probe with three documents; the lines it printed."""
    site = os.path.join(work, "probe")
    os.makedirs(site)
    for name in ("aha_web_fetch_probe.js", "aha_web_fetch_probe.wasm"):
        shutil.copy(os.path.join(probe_dir, name), site)
    pathlib.Path(site, "index.html").write_text(PROBE_PAGE)
    pathlib.Path(site, "config.json").write_text('{"inter_capping_seconds": 45}')
    pathlib.Path(site, "big.json").write_text("[" + "0," * 50000 + "0]")
    server = web_serve.serve(site)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        browser.open(f"http://127.0.0.1:{server.server_address[1]}/index.html")
        lines = browser.wait_for("probeLines.indexOf('fetch done') >= 0 && JSON.stringify(probeLines)", 30)
        return json.loads(lines) if lines else []
    finally:
        server.shutdown()
        server.server_close()


def solution(path):
    return (ROOT / "assets" / path).read_text()


class Run:
    """What the groups of checks share: the game's address, a scratch folder, and the browsers to
    end if the run stops early."""

    def __init__(self, base, work, native, probe_dir):
        self.base, self.work, self.native, self.probe_dir = base, work, native, probe_dir
        self._lock, self._browsers, self._ending = threading.Lock(), [], False

    def url(self, query):
        return self.base + "?" + urllib.parse.urlencode(query)

    def browser(self, **options):
        if self._ending:
            raise RuntimeError("the run is ending")
        b = Browser(parent=self.work, **options)
        with self._lock:
            self._browsers.append(b)
            if self._ending:
                b.kill()
        return b

    def kill_browsers(self):
        with self._lock:
            self._ending = True
            browsers = list(self._browsers)
        for b in browsers:
            b.kill()


class Checks:
    """The verdicts of one group, in order, each with the seconds since the one before."""

    def __init__(self):
        self.verdicts, self.error, self._last = [], None, time.monotonic()

    def __call__(self, ok, what):
        now = time.monotonic()
        self.verdicts.append((bool(ok), what, now - self._last))
        self._last = now


def boot_checks(b, run, check):
    """The page boots to the home screen: its screenshot against the offscreen renderer's home screen
    (both without ads: the app-open ad would cover it), with no console errors on the way."""
    ref = os.path.join(run.work, "home-native.png")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    native = subprocess.run([run.native, "--offscreen", "--size", "540x960", "--assets", str(ROOT / "assets"),
                             "--data-dir", os.path.join(run.work, "native-data"), "--screenshot", ref,
                             "--at-frame", "600", "--frames", "600", "--ads", "off"],
                            env=env, capture_output=True, text=True)
    if native.returncode != 0:
        check(False, f"the offscreen renderer draws the reference home screen (exit {native.returncode}: "
                     f"{native.stderr.strip()[-300:]!r})")
        return
    expected = blocks(read_png(ref))
    b.open(run.url({"ads": "off"}))
    shot, worst, started = os.path.join(run.work, "home-web.png"), 255.0, time.monotonic()
    while time.monotonic() - started < 40:
        time.sleep(0.5)
        b.screenshot(shot)
        worst = largest_difference(blocks(read_png(shot)), expected)
        if worst < 40:
            break
    check(worst < 40, f"the page boots to the home screen (largest block difference {worst:.0f} of 255)")
    errors = [text for kind, text in b.console if kind == "error"]
    check(not errors, f"no console errors while booting ({errors[:3]})")


def classic_checks(b, run, check):
    """Classic 1 is won; after a reload in the same profile level 2 is current and is won."""
    # The budget covers the win (frame 150) and the next level's opening 1.5 s later.
    code, won, _ = run_to_end(b, run.url({"mode": "classic", "level": "1", "frames": "260", "fixed-dt": FIXED_DT,
                                          "replay": solution("Levels/Level1.solution.json")}))
    check(won == ["1"] and code == 0, f"Classic level 1 is won in the browser (won {won}, exit {code})")
    b.wait_for("!Module.ahaFlushPending()", 10)
    code, won, _ = run_to_end(b, run.url({"mode": "classic", "resume": "", "expect-win": "", "fixed-dt": FIXED_DT,
                                          "replay": solution("Levels/Level2.solution.json")}))
    check(won == ["2"] and code == 0,
          f"after a reload level 2 is current and its solution wins it (won {won}, exit {code})")


def iq_checks(b, run, check):
    """IQ 1 is won; a broken script from the address is refused before the game starts, with the
    reason."""
    code, won, _ = run_to_end(b, run.url({"mode": "iq", "level": "1", "expect-win": "", "fixed-dt": FIXED_DT,
                                          "replay": solution("LevelsIQ/Level1.solution.json")}))
    check(won == ["1"] and code == 0, f"IQ level 1 is won in the browser (won {won}, exit {code})")
    code, won, errors = run_to_end(b, run.url({"mode": "iq", "level": "1", "expect-win": "",
                                               "replay": "tap 1,2,3\nfly away"}))
    check(code == 1 and "replay" in errors, f"a malformed script is refused clearly (exit {code}, {errors!r})")


def page_checks(b, run, check):
    """With the browser's usual rule that audio waits for a gesture: the tap-to-start veil, then the
    page hidden and shown (as when the player switches tabs), then the remote settings' transport."""
    b.open(run.url({"ads": "off"}))
    veil = "getComputedStyle(document.getElementById('tap')).display"
    shown = b.wait_for(f"{veil} === 'flex' && Module.SDL2.audioContext.state", 30)
    for kind in ("mousePressed", "mouseReleased"):
        b.call("Input.dispatchMouseEvent", session=True, type=kind, x=270, y=480, button="left", clickCount=1)
    after = b.wait_for(f"{veil} === 'none' && Module.SDL2.audioContext.state === 'running' && 'running'", 10)
    check(shown == "suspended" and after == "running",
          f"the tap-to-start veil holds the sound until a tap (before: {shown}, after: {after})")

    b.console = []
    flushes = b.evaluate("""(function () {
        window.ahaFlushes = 0;
        var flush = Module.ahaFlushData;
        Module.ahaFlushData = function () { window.ahaFlushes++; flush(); };
        var set = function (hidden) {
            Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
            Object.defineProperty(document, 'visibilityState', { value: hidden ? 'hidden' : 'visible', configurable: true });
            document.dispatchEvent(new Event('visibilitychange'));
        };
        set(true); set(false);
        return window.ahaFlushes;
    })()""")
    lines = [text for _, text in b.console]
    check(flushes >= 1 and any("page hidden: the game pauses" in t for t in lines)
          and any("page visible: the game resumes" in t for t in lines),
          f"hiding the page pauses and flushes, showing it resumes (flushes {flushes})")

    lines = fetch_probe(b, run.probe_dir, run.work)
    check(len(lines) == 4 and lines[0] == "fetch config.json ok 29 "
          and lines[1].startswith("fetch missing.json failed 0 HTTP status 404")
          and lines[2].startswith("fetch big.json failed 0 the answer is larger than 65536 bytes"),
          f"the fetch transport brings documents and names its failures ({lines})")


# Each group has a browser (and profile) of its own, so they run side by side; most of their time
# is the game playing in real time. The longest comes first: its browser draws its levels' frames
# as fast as it can, the others keep to the display clock and share the rest of the machine.
GROUPS = [
    ("Classic 1 and the reload", {"fast_frames": True}, [classic_checks]),
    ("boot, IQ 1 and a malformed script", {}, [boot_checks, iq_checks]),
    ("veil, visibility and fetch", {"autoplay": False}, [page_checks]),
]


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: browser_test.py WEB_BUILD_DIR [NATIVE_GAME]")
    folder = sys.argv[1]
    native = sys.argv[2] if len(sys.argv) > 2 else str(ROOT / "build/release/app/aha")
    # A terminated run cleans up like an interrupted one.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    server = web_serve.serve(folder)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    work = tempfile.mkdtemp(prefix="aha-webtest-")
    run = Run(f"http://127.0.0.1:{server.server_address[1]}/index.html", work, native,
              os.path.join(os.path.dirname(os.path.abspath(folder)), "tests", "web"))
    started, failures = [], 0
    try:
        for name, options, bodies in GROUPS:
            checks = Checks()

            def play(options=options, bodies=bodies, checks=checks):
                try:
                    with run.browser(**options) as b:
                        for body in bodies:
                            body(b, run, checks)
                except Exception as e:  # the group's remaining checks did not run
                    checks.error = f"{type(e).__name__}: {e}"
            thread = threading.Thread(target=play, daemon=True)
            thread.start()
            started.append((name, checks, thread))
        for name, checks, thread in started:
            while thread.is_alive():
                thread.join(0.2)
            for ok, what, seconds in checks.verdicts:
                print(("ok    " if ok else "FAIL  ") + f"{what} ({seconds:.1f} s)", flush=True)
                failures += not ok
            if checks.error:
                print(f"FAIL  {name}: stopped by {checks.error}", flush=True)
                failures += 1
    except KeyboardInterrupt:
        print("browser tests interrupted", file=sys.stderr)
        sys.exit(130)
    finally:
        run.kill_browsers()
        for _, _, thread in started:
            thread.join(5)
        remove_folder(work)
        server.shutdown()
        server.server_close()
    if failures:
        print(f"{failures} browser test(s) failed", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
