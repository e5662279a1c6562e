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

Usage: browser_test.py WEB_BUILD_DIR [NATIVE_GAME]. Every temporary folder is removed.
"""
import base64
import json
import os
import pathlib
import re
import select
import shutil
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
if os.geteuid() == 0:
    CHROMIUM_FLAGS.append("--no-sandbox")


def read_png(path):
    """(width, height, rows of (r, g, b)) of an 8-bit, non-interlaced RGB or RGBA PNG."""
    data = pathlib.Path(path).read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    pos, idat, width = 8, b"", 0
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
            idat += body
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b, c = prev[x], prev[x - channels] if x >= channels else 0
            if kind == 1: line[x] = (line[x] + a) & 255
            elif kind == 2: line[x] = (line[x] + b) & 255
            elif kind == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, channels)])
        prev = line
    return width, height, rows


def blocks(png, across=9, down=16):
    """Mean colour of each cell of an across x down grid."""
    w, h, rows = png
    out = []
    for by in range(down):
        for bx in range(across):
            y0, y1, x0, x1 = by * h // down, (by + 1) * h // down, bx * w // across, (bx + 1) * w // across
            n, s = 0, [0, 0, 0]
            for y in range(y0, y1, 2):
                for x in range(x0, x1, 2):
                    for k in range(3):
                        s[k] += rows[y][x][k]
                    n += 1
            out.append(tuple(v / n for v in s))
    return out


class Browser:
    """One headless Chromium with its own profile folder, driven over the DevTools protocol on a
    pipe (no port is opened). close() ends it and removes the profile."""

    def __init__(self, autoplay=True):
        flags = [f for f in CHROMIUM_FLAGS if autoplay or not f.startswith("--autoplay-policy")]
        self.profile = tempfile.mkdtemp(prefix="aha-chromium-")
        to_chrome_r, self._to_chrome = os.pipe()
        self._from_chrome, from_chrome_w = os.pipe()
        # Chromium reads commands from fd 3 and answers on fd 4.
        def fds():
            read_end, write_end = os.dup(to_chrome_r), os.dup(from_chrome_w)
            os.dup2(read_end, 3)
            os.dup2(write_end, 4)
        self.proc = subprocess.Popen(
            ["chromium", *flags, f"--user-data-dir={self.profile}", "--remote-debugging-pipe",
             "about:blank"], preexec_fn=fds, pass_fds=(3, 4),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_chrome_r)
        os.close(from_chrome_w)
        self._buffer, self._next, self.console = b"", 0, []
        try:
            self._attach()
        except Exception:
            self.close()
            raise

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
        try:
            self.call("Browser.close")
        except Exception:
            pass
        try:
            self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        os.close(self._to_chrome)
        os.close(self._from_chrome)
        shutil.rmtree(self.profile, ignore_errors=True)

    def call(self, method, session=False, **params):
        self._next += 1
        message = {"id": self._next, "method": method, "params": params}
        if session:
            message["sessionId"] = self.session
        os.write(self._to_chrome, json.dumps(message).encode() + b"\0")
        while True:
            while b"\0" not in self._buffer:
                # A browser that stops answering fails the test instead of hanging it.
                if not select.select([self._from_chrome], [], [], 60)[0]:
                    raise RuntimeError(f"{method}: no answer from chromium in 60 s")
                chunk = os.read(self._from_chrome, 1 << 16)
                if not chunk:
                    raise RuntimeError("chromium went away")
                self._buffer += chunk
            raw, self._buffer = self._buffer.split(b"\0", 1)
            reply = json.loads(raw)
            if reply.get("method") == "Runtime.consoleAPICalled":
                args = reply["params"]["args"]
                self.console.append((reply["params"]["type"], " ".join(str(a.get("value", "")) for a in args)))
            if reply.get("id") == self._next:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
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
            except RuntimeError:
                value = None  # the page is between documents
            if value or time.monotonic() > deadline:
                return value
            time.sleep(0.1)

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", session=True, format="png")["data"]
        pathlib.Path(path).write_bytes(base64.b64decode(data))


def run_to_end(browser, url, seconds=60):
    """Opens the page and waits for the game to end its run: (exit code, levels won, error lines)."""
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


failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what, flush=True)
    if not ok:
        failures.append(what)


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: browser_test.py WEB_BUILD_DIR [NATIVE_GAME]")
    folder = sys.argv[1]
    native = sys.argv[2] if len(sys.argv) > 2 else str(ROOT / "build/release/app/aha")
    server = web_serve.serve(folder)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    url = lambda query: base + "?" + urllib.parse.urlencode(query)
    work = tempfile.mkdtemp(prefix="aha-webtest-")
    browsers = []

    def browser(**options):
        b = Browser(**options)
        browsers.append(b)
        return b

    try:
        # 1. Boot to the home screen, compared with the offscreen renderer's home screen (without
        #    ads: the app-open ad would cover it).
        ref = os.path.join(work, "home-native.png")
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        subprocess.run([native, "--offscreen", "--size", "540x960", "--assets", str(ROOT / "assets"),
                        "--data-dir", os.path.join(work, "native-data"), "--screenshot", ref,
                        "--at-frame", "600", "--frames", "600", "--ads", "off"], env=env, capture_output=True,
                       check=True)
        expected = blocks(read_png(ref))
        b = browser()
        b.open(url({"ads": "off"}))
        shot, worst, started = os.path.join(work, "home-web.png"), 255.0, time.monotonic()
        while time.monotonic() - started < 40:
            time.sleep(1)
            b.screenshot(shot)
            seen = blocks(read_png(shot))
            worst = max(max(abs(a - c) for a, c in zip(p, q)) for p, q in zip(seen, expected))
            if worst < 40:
                break
        check(worst < 40, f"the page boots to the home screen (largest block difference {worst:.0f} of 255)")
        errors = [text for kind, text in b.console if kind == "error"]
        check(not errors, f"no console errors while booting ({errors[:3]})")

        # 2 and 3. Classic 1; after a reload in the same profile level 2 is current and is won.
        b = browser()
        code, won, _ = run_to_end(b, url({"mode": "classic", "level": "1", "frames": "330",
                                           "replay": solution("Levels/Level1.solution.json")}))
        check(won == ["1"] and code == 0, f"Classic level 1 is won in the browser (won {won}, exit {code})")
        b.wait_for("!Module.ahaFlushPending()", 10)
        code, won, _ = run_to_end(b, url({"mode": "classic", "resume": "", "expect-win": "",
                                           "replay": solution("Levels/Level2.solution.json")}))
        check(won == ["2"] and code == 0,
              f"after a reload level 2 is current and its solution wins it (won {won}, exit {code})")

        # 4. IQ 1.
        b = browser()
        code, won, _ = run_to_end(b, url({"mode": "iq", "level": "1", "expect-win": "",
                                           "replay": solution("LevelsIQ/Level1.solution.json")}))
        check(won == ["1"] and code == 0, f"IQ level 1 is won in the browser (won {won}, exit {code})")

        # 5. A broken script from the address is refused before the game starts, with the reason.
        code, won, errors = run_to_end(b, url({"mode": "iq", "level": "1", "expect-win": "",
                                                "replay": "tap 1,2,3\nfly away"}))
        check(code == 1 and "replay" in errors, f"a malformed script is refused clearly (exit {code}, {errors!r})")

        # 6. Tap to start, with the browser's usual rule that audio waits for a gesture.
        b = browser(autoplay=False)
        b.open(url({"ads": "off"}))
        veil = "getComputedStyle(document.getElementById('tap')).display"
        shown = b.wait_for(f"{veil} === 'flex' && Module.SDL2.audioContext.state", 30)
        for kind in ("mousePressed", "mouseReleased"):
            b.call("Input.dispatchMouseEvent", session=True, type=kind, x=270, y=480, button="left", clickCount=1)
        after = b.wait_for(f"{veil} === 'none' && Module.SDL2.audioContext.state === 'running' && 'running'", 10)
        check(shown == "suspended" and after == "running",
              f"the tap-to-start veil holds the sound until a tap (before: {shown}, after: {after})")

        # 7. Visibility: the page says it is hidden (as when the player switches tabs), then shown.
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

        # 8. The remote settings' fetch transport.
        lines = fetch_probe(b, os.path.join(os.path.dirname(os.path.abspath(folder)), "tests", "web"), work)
        check(len(lines) == 4 and lines[0] == "fetch config.json ok 29 "
              and lines[1].startswith("fetch missing.json failed 0 HTTP status 404")
              and lines[2].startswith("fetch big.json failed 0 the answer is larger than 65536 bytes"),
              f"the fetch transport brings documents and names its failures ({lines})")
    finally:
        for b in browsers:
            b.close()
        shutil.rmtree(work, ignore_errors=True)
        server.shutdown()
        server.server_close()
    if failures:
        print(f"{len(failures)} browser test(s) failed", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
