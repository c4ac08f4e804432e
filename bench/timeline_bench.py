#!/usr/bin/python3
# The live page's timeline as a browser gets it: a flight of the demo's inputs flown as fast as it goes to
# HOURS hours (a one-hour flight at 1x is the same flight, the same inputs at the same steps), then the
# page's timeline clicked at COUNT times spread over it, each measured from the click to the moment's
# picture shown on the page (the command answered, the flight flown again to it, painted, encoded,
# fetched and decoded). Then the resident memory of the program, against the same flight before any
# look back. Headless Chromium through chromedriver (Debian's chromium, chromium-driver, python3-selenium).
#   bench/timeline_bench.py [PROGRAM] [HOURS] [COUNT]   PROGRAM defaults to build/native/bin/veltrix-sim,
#                                                       HOURS to 1, COUNT to 12
import os
import random
import re
import shlex
import statistics
import subprocess
import sys
import tempfile
import time
import json
import urllib.request

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "fixtures"))
from browser_session import start_chromium  # noqa: E402

from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

sim = shlex.split(sys.argv[1]) if len(sys.argv) > 1 else [os.path.join(root, "build/native/bin/veltrix-sim")]
hours = float(sys.argv[2]) if len(sys.argv) > 2 else 1
count = int(sys.argv[3]) if len(sys.argv) > 3 else 12
here = os.path.dirname(sim[-1])
scenario, script = os.path.join(here, "flights", "demo.scn"), os.path.join(here, "flights", "demo.inp")


def rss_mb(pid, key="VmRSS"):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1]) / 1024
    return 0


scratch = tempfile.mkdtemp()
# The demo's script without its save, so nothing is written outside the scratch folder.
with open(script) as f, open(scratch + "/demo.inp", "w") as out:
    out.writelines(line for line in f if " save " not in line)
program = subprocess.Popen(sim + ["live", scenario, "--script", scratch + "/demo.inp", "--port", "0", "--warp", "max",
                                  "--quiet", "--out", scratch],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
browser = None
try:
    port = re.search(r":(\d+)/", program.stdout.readline()).group(1)
    base = "http://127.0.0.1:%s" % port
    state = lambda: json.loads(urllib.request.urlopen(base + "/state", timeout=30).read())  # noqa: E731
    token = re.search(r'veltrix-token" content="([0-9a-f]+)', urllib.request.urlopen(base + "/").read().decode()).group(1)

    def command(text):
        req = urllib.request.Request(base + "/command", data=text.encode(), method="POST")
        req.add_header("X-Veltrix-Token", token)
        return urllib.request.urlopen(req, timeout=60).read().decode()

    started = time.time()
    while state()["time"] < hours * 3600:
        time.sleep(0.05)
    command("pause")
    flown = time.time() - started
    end = state()["time"]
    alone = rss_mb(program.pid)
    browser = start_chromium("/usr/bin/chromium", "/usr/bin/chromedriver", scratch + "/profile", os.devnull, 1500, 1100)
    browser.get(base + "/")
    live = lambda: browser.execute_script("return window.veltrixLive")  # noqa: E731
    while not (live()["frames"] > 0 and live()["timeline"]["data"]):
        time.sleep(0.1)
    time.sleep(2)  # the page served a while: its requests' memory taken
    before = rss_mb(program.pid)
    track = browser.find_element(By.ID, "track")
    random.seed(34)
    spots = [random.uniform(-0.5, 0.5) for _ in range(count)]
    for i, x in enumerate(spots):
        shown = len(live()["timeline"]["latencies"])
        ActionChains(browser).move_to_element_with_offset(track, round(x * track.rect["width"]), 0).click().perform()
        deadline = time.time() + 60
        while len(live()["timeline"]["latencies"]) == shown and time.time() < deadline:
            time.sleep(0.01)
    latencies = live()["timeline"]["latencies"]
    after = rss_mb(program.pid)
    peak = rss_mb(program.pid, "VmHWM")
    print("flight: %.0f s of simulation flown in %.1f s of wall time; load average %s" %
          (end, flown, open("/proc/loadavg").read().split()[0]))
    print("click on the timeline to the moment's picture shown, %d looks: min %.0f, median %.0f, max %.0f ms" %
          (len(latencies), min(latencies), statistics.median(latencies), max(latencies)))
    print("resident memory: %.1f MB flown, %.1f MB with the page open before the first look, %.1f MB after the "
          "looks (peak %.1f MB)" % (alone, before, after, peak))
finally:
    if browser is not None:
        browser.quit()
    program.terminate()
    program.wait(timeout=30)
