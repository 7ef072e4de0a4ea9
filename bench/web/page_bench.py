#!/usr/bin/env python3
"""The browser version measured in headless Chromium, beside the desktop build's figures from the
same run. Prints, each with its goal:
  - the site's size, uncompressed and gzipped (goal <= 12 MB and <= 4 MB);
  - the first presented frame after navigation on loopback, fresh profile each time (goal <= 2 s);
  - the frame steps that presented a frame during swipes (input, actions, drawing on the software
    canvas, the changed boxes put onto the page's 2D canvas): p50 / p99, against the desktop
    software canvas's swipe p99 from bench_render run now (goal: p99 <= 2x the desktop's), and
    against what SDL's own window-surface path pays each frame in the page (the whole frame
    converted to RGBA in script and put): the reason the page draws through PagePresenter;
  - an idle page's presented frames a second (goal 0).
Usage: page_bench.py SITE_DIR [DESKTOP_BUILD_DIR]   (QUADRIM_BENCH_SMOKE=1: short runs, no verdict)
"""
import gzip
import os
import re
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
import browser_suite  # noqa: E402  (its server)
from chromium import Chromium  # noqa: E402

MB = 1024 * 1024
ARROWS = [("ArrowLeft", "ArrowLeft", 37), ("ArrowDown", "ArrowDown", 40), ("ArrowRight", "ArrowRight", 39),
          ("ArrowUp", "ArrowUp", 38)]


def percentile(values, share):
    values = sorted(values)
    if not values:
        return float("nan")
    return values[min(len(values) - 1, int(round(share * (len(values) - 1))))]


def site_size(folder):
    raw = packed = 0
    for base, _, files in os.walk(folder):
        for name in files:
            with open(os.path.join(base, name), "rb") as f:
                data = f.read()
            raw += len(data)
            packed += len(gzip.compress(data, 9))
    return raw, packed


def desktop_swipe_p99(build):
    program = os.path.join(build, "bench", "bench_render")
    if not os.access(program, os.X_OK):
        return None
    out = subprocess.run([program], capture_output=True, text=True, timeout=600).stdout
    found = re.search(r"classic 5x5 swipe, day, changed region: .*?p99 ([0-9.]+) ms", out, re.IGNORECASE)
    return float(found.group(1)) if found else None


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    site = sys.argv[1]
    build = sys.argv[2] if len(sys.argv) > 2 else "build"
    smoke = os.environ.get("QUADRIM_BENCH_SMOKE") == "1"
    server = browser_suite.serve(site)
    url = f"http://127.0.0.1:{server.server_address[1]}/?seed=5"
    good = True

    raw, packed = site_size(site)
    print(f"site: {raw / MB:.2f} MB uncompressed (goal <= 12), {packed / MB:.2f} MB gzipped (goal <= 4)")
    good = good and raw <= 12 * MB and packed <= 4 * MB

    firsts = []
    for _ in range(1 if smoke else 3):
        with Chromium() as browser:
            browser.navigate(url)
            browser.wait_for("window.quadrim && window.quadrim.ready", timeout=30)
            firsts.append(browser.evaluate("window.quadrim.firstFrameAt"))
    print(f"first frame after navigation: median {statistics.median(firsts):.0f} ms, worst {max(firsts):.0f} ms "
          f"over {len(firsts)} fresh starts (goal <= 2000)")
    good = good and max(firsts) <= 2000

    with Chromium() as browser:
        browser.navigate(url)
        browser.wait_for("window.quadrim && window.quadrim.ready", timeout=30)
        browser.key("F1", "F1", 112)  # past the tutorial
        browser.pump(1.0)
        browser.evaluate("window.quadrim.frameMs.length = 0")
        # What putting the changed boxes costs: every putImageData the page makes, timed.
        browser.evaluate("""(() => { const p = CanvasRenderingContext2D.prototype, put = p.putImageData;
            window.benchPutMs = 0;
            p.putImageData = function () { const t = performance.now(); put.apply(this, arguments);
                                           window.benchPutMs += performance.now() - t; }; })()""")
        for turn in range(8 if smoke else 40):
            browser.key(*ARROWS[turn % 4])
            browser.pump(0.35)
        frames = browser.evaluate("window.quadrim.frameMs.slice()")
        put_ms = browser.evaluate("window.benchPutMs")
        # SDL's window-surface path in the page: each present converts the whole frame in script.
        full = browser.evaluate("""(() => {
            const c = document.getElementById('canvas'), ctx = c.getContext('2d');
            const w = c.width, h = c.height, src = new Uint8Array(w * h * 4), times = [];
            for (let i = 0; i < 20; ++i) {
                const t = performance.now();
                const image = ctx.createImageData(w, h), d = image.data;
                for (let p = 0; p < d.length; p += 4) {
                    d[p] = src[p + 2]; d[p + 1] = src[p + 1]; d[p + 2] = src[p]; d[p + 3] = 255;
                }
                ctx.putImageData(image, 0, 0);
                times.push(performance.now() - t);
            }
            return times; })()""")
        browser.page("Runtime.evaluate", expression="window.quadrim.dump()")  # puts nothing on screen
        browser.pump(1.5)
        browser.page("Performance.enable")

        def busy_seconds():
            metrics = browser.page("Performance.getMetrics")["metrics"]
            return next(m["value"] for m in metrics if m["name"] == "TaskDuration")

        before = browser.evaluate("window.quadrim.framesPresented")
        busy = busy_seconds()
        idle_seconds = 2.0 if smoke else 5.0
        browser.pump(idle_seconds)
        idle = (browser.evaluate("window.quadrim.framesPresented") - before) / idle_seconds
        idle_busy_ms = (busy_seconds() - busy) * 1000.0 / idle_seconds
        size = browser.evaluate("[document.getElementById('canvas').width, document.getElementById('canvas').height]")

    p99 = percentile(frames, 0.99)
    print(f"swipe frames in the page ({size[0]}x{size[1]}): {len(frames)} presented, p50 {percentile(frames, 0.5):.2f} ms, "
          f"p99 {p99:.2f} ms")
    per_frame_put = put_ms / max(1, len(frames))
    print(f"  putting the changed boxes: {per_frame_put:.3f} ms a frame on average; SDL's window-surface path "
          f"(the whole frame converted in script and put each present): p50 {percentile(full, 0.5):.2f} ms, "
          f"{percentile(full, 0.5) / max(per_frame_put, 1e-6):.0f}x")
    desktop = desktop_swipe_p99(build)
    if desktop is None:
        print("  desktop software canvas: no bench_render in " + build + " to compare with")
    else:
        print(f"  desktop software canvas (bench_render, classic 5x5 Day): p99 {desktop:.2f} ms; page/desktop "
              f"{p99 / desktop:.2f} (goal <= 2)")
        good = good and p99 <= 2 * desktop
    print(f"idle page: {idle:.2f} presented frames a second (goal 0); the page's thread busy "
          f"{idle_busy_ms:.1f} ms a second")
    good = good and idle == 0
    server.shutdown()
    server.server_close()
    if smoke:
        return 0
    print("page bench: " + ("every goal met" if good else "a goal missed"))
    return 0 if good else 1


if __name__ == "__main__":
    sys.exit(main())
