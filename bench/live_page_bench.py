#!/usr/bin/python3
# The live page as a browser gets it: frames a second delivered to the page (decoded and shown), and the
# time from a click on the picture to the first shown frame painted after the click was applied; at
# warp max, the flight's speed over the same window beside `run --no-frames` of the same scenario flown
# about as long once the live flight has ended (also per CPU second of the flight's thread, natively:
# what each does with the core it gets, the wall figure being also how much of one). The machine is
# loaded with BUSY threads of the benchmark's own (spinning processes) beside whatever else runs.
# Headless Chromium through chromedriver (Debian's chromium, chromium-driver, python3-selenium).
#   bench/live_page_bench.py [PROGRAM] [SECONDS] [BUSY]   PROGRAM defaults to build/native/bin/veltrix-sim,
#                                                         SECONDS to 10, BUSY to 8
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
from browser_session import at_picture_offset, start_chromium  # noqa: E402
from flight_speed import busiest_thread_seconds, run_speed  # noqa: E402

from selenium.webdriver.common.by import By  # noqa: E402

sim = shlex.split(sys.argv[1]) if len(sys.argv) > 1 else [os.path.join(root, "build/native/bin/veltrix-sim")]
seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10
busy = int(sys.argv[3]) if len(sys.argv) > 3 else 8
scenario = os.path.join(os.path.dirname(sim[-1]), "flights", "demo.scn")


def measure(warp):
    scratch = tempfile.mkdtemp()
    program = subprocess.Popen(sim + ["live", scenario, "--port", "0", "--warp", warp, "--quiet", "--out", scratch],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    browser = None
    try:
        port = re.search(r":(\d+)/", program.stdout.readline()).group(1)
        browser = start_chromium("/usr/bin/chromium", "/usr/bin/chromedriver", scratch + "/profile", os.devnull,
                                 1500, 1100)
        browser.get("http://127.0.0.1:%s/" % port)
        live = lambda: browser.execute_script("return window.veltrixLive")  # noqa: E731
        while not (live()["frames"] > 5 and live()["state"]):
            time.sleep(0.1)
        # Frames, and the simulated time flown: over the whole window, not the page's 2 s average or the
        # state's last half second.
        first = live()
        f0, s0, t0, c0 = first["frames"], first["state"]["time"], time.time(), busiest_thread_seconds(program.pid)
        time.sleep(seconds)
        last = live()
        fps = (last["frames"] - f0) / (time.time() - t0)
        achieved = (last["state"]["time"] - s0) / (time.time() - t0)
        per_cpu = (last["state"]["time"] - s0) / (busiest_thread_seconds(program.pid) - c0)
        # Clicks on the pump switch, one every 0.4 s; each reverses the pipe, so every one repaints.
        switch = next(a for a in live()["state"]["areas"] if a["id"] == 39)
        overlay = browser.find_element(By.ID, "overlay")
        browser.execute_script("window.veltrixLive.latencies = []")
        for _ in range(20):
            at_picture_offset(browser, overlay, switch["u"], switch["v"], 800, 600).click().perform()
            time.sleep(0.4)
        latencies = live()["latencies"]
        return fps, latencies, achieved, per_cpu
    finally:
        if browser:
            browser.quit()
        program.send_signal(2)  # SIGINT: Ctrl+C, also under Wine
        program.wait()


spinners = [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in range(busy)]
try:
    print("load: %d spinning processes of the benchmark's own; load average before: %s"
          % (busy, open("/proc/loadavg").read().split()[0]))
    for warp in ("1", "max"):
        fps, lat, achieved, per_cpu = measure(warp)
        lat.sort()
        print("warp %-3s: %.1f frames/s delivered to the page over %g s; simulation at %.0fx real time; "
              "click to shown frame (%d clicks): median %.0f ms, 90th percentile %.0f ms, max %.0f ms"
              % (warp, fps, seconds, achieved, len(lat), statistics.median(lat), lat[int(len(lat) * 0.9) - 1],
                 lat[-1]))
        if warp == "max":
            speed, speed_per_cpu = run_speed(sim, scenario, achieved * seconds)
            print("run --no-frames of the same scenario: %.0fx real time; live at warp max is %.0f%% of it "
                  "(per CPU second of the flight's thread %.0f%%)"
                  % (speed, 100 * achieved / speed, 100 * per_cpu / speed_per_cpu))
    print("load average after: %s" % open("/proc/loadavg").read().split()[0])
finally:
    for spinner in spinners:
        spinner.kill()
        spinner.wait()
