#!/usr/bin/python3
# The live page as a browser gets it: frames a second delivered to the page (decoded and shown), and the
# time from a click on the picture to the first shown frame painted after the click was applied.
# Headless Chromium through chromedriver (Debian's chromium, chromium-driver, python3-selenium).
#   bench/live_page_bench.py [PROGRAM] [SECONDS]     PROGRAM defaults to build/native/bin/veltrix-sim
# PROGRAM is shell words: "build/windows/wine-run.sh build/windows/bin/veltrix-sim.exe" measures the Windows
# program under Wine.
import os
import re
import shlex
import statistics
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "fixtures"))
from headless_browser import start_chromium  # noqa: E402

from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

sim = shlex.split(sys.argv[1]) if len(sys.argv) > 1 else [os.path.join(root, "build/native/bin/veltrix-sim")]
seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10
scenario = os.path.join(os.path.dirname(sim[-1]), "flights", "demo.scn")


def measure(warp):
    scratch = tempfile.mkdtemp()
    program = subprocess.Popen(sim + ["live", scenario, "--port", "0", "--warp", warp, "--quiet", "--out", scratch],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    browser = None
    try:
        port = re.search(r":(\d+)/", program.stdout.readline()).group(1)
        browser = start_chromium("/usr/bin/chromium", "/usr/bin/chromedriver", scratch + "/profile", os.devnull)
        browser.get("http://127.0.0.1:%s/" % port)
        live = lambda: browser.execute_script("return window.veltrixLive")  # noqa: E731
        while not (live()["frames"] > 5 and live()["state"]):
            time.sleep(0.1)
        # Frames: counted over the whole window, not the page's 2 s average.
        f0, t0 = live()["frames"], time.time()
        time.sleep(seconds)
        fps = (live()["frames"] - f0) / (time.time() - t0)
        # Clicks on the pump switch, one every 0.4 s; each reverses the pipe, so every one repaints.
        switch = next(a for a in live()["state"]["areas"] if a["id"] == 39)
        overlay = browser.find_element(By.ID, "overlay")
        browser.execute_script("window.veltrixLive.latencies = []")
        for _ in range(20):
            ActionChains(browser).move_to_element_with_offset(
                overlay, round(switch["u"] - 400), round(switch["v"] - 300)).click().perform()
            time.sleep(0.4)
        latencies = live()["latencies"]
        achieved = live()["state"]["achieved"]
        return fps, latencies, achieved
    finally:
        if browser:
            browser.quit()
        program.send_signal(2)  # SIGINT: Ctrl+C, also under Wine
        program.wait()


for warp in ("1", "max"):
    fps, lat, achieved = measure(warp)
    lat.sort()
    print("warp %-3s: %.1f frames/s delivered to the page over %g s; simulation at %.0fx real time; "
          "click to shown frame (%d clicks): median %.0f ms, 90th percentile %.0f ms, max %.0f ms"
          % (warp, fps, seconds, achieved, len(lat), statistics.median(lat), lat[int(len(lat) * 0.9) - 1], lat[-1]))
