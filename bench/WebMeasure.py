"""Measures the browser build in Debian's chromium headless, on this machine:
bytes of the page's files (raw and gzipped), time from navigation to the first
frame, the cost of a frame, and processor time idle at the menu (before and
after the sound starts) and while playing level 10, from the browser's own
process times (every thread of every chromium process).

    python3 bench/WebMeasure.py [SITE_FOLDER] [RUNS]     (default build-web/site, 7 runs)

The first frames are timed twice where the build has an offline copy: through
the network (the service worker bypassed) and from the copy.
"""

import gzip
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
from devtools import Browser, SiteServer, cpu_seconds, wait_until  # noqa: E402

SITE = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "build-web", "site"))
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 7
SPAN = 10.0  # seconds of each processor-time reading
SETTLE = 6.0  # seconds first: the browser compiles the wasm again, optimised, in the background

# Counts the frames the page shows: SDL's software window ends each in putImageData.
FRAME_PROBE = """
(() => {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  window.viplaFrames = { count: 0, first: null };
  CanvasRenderingContext2D.prototype.putImageData = function() {
    if (window.viplaFrames.first === null) window.viplaFrames.first = performance.now();
    window.viplaFrames.count++;
    return put.apply(this, arguments);
  };
})();
"""


def sizes():
    print("files (bytes, gzipped -9):")
    total = 0
    names = ["vipla.wasm", "vipla.js", "vipla.data", "vipla.html"]
    # The offline copy's worker, the manifest and its icons, where the build has them.
    names += [n for n in ("sw.js", "vipla.webmanifest", "icon-192.png", "icon-512.png")
              if os.path.exists(os.path.join(SITE, n))]
    for name in names:
        with open(os.path.join(SITE, name), "rb") as f:
            data = f.read()
        packed = len(gzip.compress(data, 9))
        total += packed
        print(f"  {name:17} {len(data):>9}  {packed:>9}")
    print(f"  {'in all':17} {'':>9}  {total:>9}")


def page_with_probe(browser):
    page = browser.new_page()
    page.send("Page.addScriptToEvaluateOnNewDocument", {"source": FRAME_PROBE})
    return page


def first_frames(browser, server, kept):
    """From the local server through the browser's HTTP cache, or (kept) from the page's offline copy
    once its service worker has it."""
    times = []
    for _ in range(RUNS):
        page = page_with_probe(browser)
        page.send("Network.enable")
        page.send("Network.setBypassServiceWorker", {"bypass": not kept})
        page.open(server.url("vipla.html"))
        times.append(wait_until(lambda: page.evaluate("window.viplaFrames.first"), 30, "the first frame"))
        if kept:
            wait_until(lambda: page.evaluate("!!(navigator.serviceWorker && navigator.serviceWorker.controller)"),
                       30, "the offline copy")
        page.close()
    print(f"navigation to first frame{' (offline copy)' if kept else ''}: median {statistics.median(times):.0f} ms "
          f"(min {min(times):.0f}, max {max(times):.0f}, {RUNS} runs)")


def busy(browser, page, what):
    """Processor time of each kind of browser process over SPAN seconds, and the frames shown."""
    before = {pid: cpu_seconds(pid) for pid in browser.processes()}
    metrics = {m["name"]: m["value"] for m in page.send("Performance.getMetrics")["metrics"]}
    frames = page.evaluate("window.viplaFrames.count")
    time.sleep(SPAN)
    after_metrics = {m["name"]: m["value"] for m in page.send("Performance.getMetrics")["metrics"]}
    shown = page.evaluate("window.viplaFrames.count") - frames
    kinds = {}
    for pid, kind in browser.processes().items():
        kinds[kind] = kinds.get(kind, 0.0) + cpu_seconds(pid) - before.get(pid, 0.0)
    script = after_metrics["ScriptDuration"] - metrics["ScriptDuration"]
    task = after_metrics["TaskDuration"] - metrics["TaskDuration"]
    parts = ", ".join(f"{kind} {100 * seconds / SPAN:.2f} %" for kind, seconds in sorted(kinds.items()))
    print(f"{what}: {100 * sum(kinds.values()) / SPAN:.2f} % of a core in all ({parts}); "
          f"{shown / SPAN:.1f} frames/s; page's main thread busy {100 * task / SPAN:.2f} %"
          + (f", {1000 * task / shown:.2f} ms a frame ({1000 * script / shown:.2f} ms of it script)" if shown else ""))


def processor_times(browser, server):
    page = page_with_probe(browser)
    page.send("Performance.enable")
    page.open(server.url("vipla.html?args=%2BSZMAZENAME%20Open.maz%20%2BSHOW_MENU%20%2BPAUSE%20%2BSHOW_MENU"))
    page.wait_for_line("Execing CONFIG.CFG", 30)
    time.sleep(SETTLE)
    busy(browser, page, "idle at the menu, sound not started")
    page.key("q")
    wait_until(lambda: page.evaluate("Module.SDL2.audioContext.state") == "running", 10, "the sound")
    time.sleep(SETTLE)
    busy(browser, page, "idle at the menu, sound started (asleep through the silence)")
    page.close()
    page = page_with_probe(browser)
    page.send("Performance.enable")
    page.open(server.url("vipla.html?args=--seed%207%20%2BSVREADYSTART%200%20%2BSZMAZENAME%20Open.maz%20%2BLEVEL%2010%20%2BNEW_GAME%20%2BSHOW_MENU"))
    page.wait_for_line("Starting New Game", 30)
    page.key("q")
    time.sleep(SETTLE)
    busy(browser, page, "playing level 10, sound started")
    page.close()


def main():
    sizes()
    server = SiteServer(SITE)
    browser = Browser(muted=False)
    try:
        first_frames(browser, server, kept=False)
        if os.path.exists(os.path.join(SITE, "sw.js")):
            first_frames(browser, server, kept=True)
        processor_times(browser, server)
    finally:
        browser.close()
        server.close()


if __name__ == "__main__":
    main()
