#!/usr/bin/env python3
"""Size and speed of the web build, measured in headless Chromium (software WebGL). Prints the
rows of the README's performance table; asserts nothing.

Usage: scripts/benchmarks/web.py [WEB_BUILD_DIR]   (default build/web/app; scripts/web.sh build first)
"""
import gzip
import os
import pathlib
import statistics
import sys
import threading
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "scripts"))
sys.path.insert(0, str(ROOT / "tests" / "web"))
import browser_test  # noqa: E402
import web_serve  # noqa: E402


def size_row(folder, name):
    data = (pathlib.Path(folder) / name).read_bytes()
    packed = len(gzip.compress(data, 9))
    return f"| web | size of {name} (gzip -9) | {len(data) / 1e6:.2f} MB ({packed / 1e6:.2f} MB) |"


def time_to_home(base, reference, runs=3):
    """Seconds from navigation to the first screenshot that shows the home screen, each run in a
    new browser profile (a first visit: nothing cached)."""
    times = []
    for _ in range(runs):
        b = browser_test.Browser()
        try:
            shot = os.path.join(reference.parent, "bench-web.png")
            started = time.monotonic()
            b.open(base + "?ads=off")
            while time.monotonic() - started < 60:
                time.sleep(0.05)
                try:
                    b.screenshot(shot)
                except RuntimeError:
                    continue  # the new page is not there yet
                seen = browser_test.blocks(browser_test.read_png(shot))
                worst = max(max(abs(a - c) for a, c in zip(p, q)) for p, q in zip(seen, reference.blocks))
                if worst < 40:
                    times.append(time.monotonic() - started)
                    break
        finally:
            b.close()
    return times


def frame_times(b, base, seconds=4):
    """Display frame intervals (ms, median and 95th percentile) and the frame rate while a level plays.
    The game draws once per animation frame, so a frame that takes too long shows as a longer interval."""
    b.open(base + "?mode=classic&level=3")
    b.wait_for("typeof Module !== 'undefined' && Module.calledRun && 1", 30)
    time.sleep(2)  # the level's opening animation
    b.evaluate("""(function () {
        window.ahaFrames = [];
        function tick(t) { window.ahaFrames.push(t); requestAnimationFrame(tick); }
        requestAnimationFrame(tick);
    })()""")
    time.sleep(seconds)
    stamps = b.evaluate("window.ahaFrames") or []
    if len(stamps) < 3:
        raise RuntimeError("no frames were measured")
    gaps = sorted(t1 - t0 for t0, t1 in zip(stamps, stamps[1:]))
    span = (stamps[-1] - stamps[0]) / 1000
    return statistics.median(gaps), gaps[int(len(gaps) * 0.95)], (len(stamps) - 1) / span


class Reference:
    def __init__(self, path):
        self.parent = pathlib.Path(path).parent
        self.blocks = browser_test.blocks(browser_test.read_png(path))


def main():
    import shutil
    import subprocess
    import tempfile
    folder = sys.argv[1] if len(sys.argv) > 1 else str(ROOT / "build/web/app")
    for name in ("aha.wasm", "aha.js", "aha.data"):
        print(size_row(folder, name))
    server = web_serve.serve(folder)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    work = tempfile.mkdtemp(prefix="aha-webbench-")
    b = None
    try:
        ref = os.path.join(work, "home.png")
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        subprocess.run([str(ROOT / "build/release/app/aha"), "--offscreen", "--size", "540x960",
                        "--assets", str(ROOT / "assets"), "--data-dir", os.path.join(work, "data"),
                        "--screenshot", ref, "--at-frame", "600", "--frames", "600", "--ads", "off"],
                       env=env, capture_output=True, check=True)
        times = time_to_home(base, Reference(ref))
        if times:
            print(f"| web | navigation to the home screen, headless Chromium, local server ({len(times)} runs) "
                  f"| {min(times):.1f}–{max(times):.1f} s |")
        b = browser_test.Browser()
        median, p95, rate = frame_times(b, base)
        print(f"| web | frame interval while Classic level 3 plays (median / 95th percentile), software WebGL "
              f"| {median:.1f} / {p95:.1f} ms, {rate:.0f} fps |")
    finally:
        if b:
            b.close()
        shutil.rmtree(work, ignore_errors=True)
        server.shutdown()
        server.server_close()


if __name__ == "__main__":
    main()
