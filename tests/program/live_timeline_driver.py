# Drives `veltrix-sim live`'s timeline through its HTTP interface (and, with a browser, its page) and
# writes what it saw, one `key value` a line, for live_timeline_test.cpp to check against runs. Usage:
# live_timeline_driver.py SIM SCENARIO SCRIPT SCRATCH CHROMIUM DRIVER, SIM the program's command as shell
# words (the Windows program under Wine: its wine-run.sh, then the .exe).
import json
import os
import re
import shlex
import signal
import subprocess
import sys
import time
import urllib.error
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from browser_session import start_chromium, wait_for, write_seen  # noqa: E402

from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

sim, scenario, script, scratch, chromium, chromedriver = sys.argv[1:7]
seen = {}


def note(key, value):
    seen[key] = value


program = subprocess.Popen(shlex.split(sim) + ["live", scenario, "--port", "0", "--warp", "max", "--script", script,
                            "--trace", scratch + "/trace.csv", "--out", scratch + "/out", "--quiet"],
                           stdout=subprocess.PIPE, stderr=open(scratch + "/live-err.txt", "w"), text=True)
browser = None
try:
    line = program.stdout.readline()
    port = re.search(r"http://127\.0\.0\.1:(\d+)/", line).group(1)
    base = "http://127.0.0.1:%s" % port
    page = urllib.request.urlopen(base + "/", timeout=10).read().decode()
    token = re.search(r'veltrix-token" content="([0-9a-f]+)', page).group(1)

    def get(path):
        with urllib.request.urlopen(base + path, timeout=30) as r:
            return json.loads(r.read())

    def command(text):
        req = urllib.request.Request(base + "/command", data=text.encode(), method="POST")
        req.add_header("X-Veltrix-Token", token)
        try:
            with urllib.request.urlopen(req, timeout=30) as r:
                return r.status, r.read().decode().strip()
        except urllib.error.HTTPError as e:
            return e.code, e.read().decode().strip()

    def answered(text):
        # A command answered 202 (queued behind a long re-flight) is waited for by the state's status.
        status, body = command(text)
        if status == 202:
            wait_for(lambda: get("/state")["commands"] >= int(body.split()[1]), 60)
        return status, body

    # Flown as fast as it goes past the demo's end, then paused.
    wait_for(lambda: get("/state")["time"] > 30, 60)
    note("pause", answered("pause")[0])

    # Three moments: before the key, mid-deploy, after the stow; each shown as a run had it then.
    for t in ("3", "8", "22"):
        status, body = answered("timeline " + t)
        timeline = get("/timeline")
        state = get("/state")
        note("timeline_%s_status" % t, status)
        note("timeline_%s_said" % t, body)
        note("timeline_%s_rows" % t, json.dumps(timeline.get("rows")))
        note("timeline_%s_header" % t, timeline.get("header"))
        note("timeline_%s_state" % t, "%s %s %s" % (state["showing"], state["time"], state["vessels"][0]["pump"]))
    marks = get("/timeline")["marks"]
    note("mark_kinds", " ".join(sorted(set(m["kind"] for m in marks))))
    note("click_while_shown", command("click-at 400 300")[0])

    # Back to live: the live flight as it was when paused.
    live_time = get("/state")["live_time"]
    note("back_to_live", answered("live")[0])
    state = get("/state")
    note("live_again", "%s %s" % (state["showing"], state["time"] == live_time))

    # The page's own timeline: a click on its track shows that moment (the picture, the state), and its
    # button goes back to live.
    browser = start_chromium(chromium, chromedriver, scratch + "/profile", scratch + "/chromedriver.log", 1024, 768)
    browser.get(base + "/")
    live = lambda: browser.execute_script("return window.veltrixLive")  # noqa: E731
    wait_for(lambda: live()["frames"] >= 1 and live()["timeline"]["data"])
    track = browser.find_element(By.ID, "track")
    frames = live()["frames"]
    ActionChains(browser).move_to_element_with_offset(track, round(-0.25 * track.rect["width"]), 0).click().perform()
    note("page_look", bool(wait_for(lambda: len(live()["timeline"]["latencies"]) == 1)))
    shown = get("/state")
    note("page_shows", "%s %s" % (shown["showing"], abs(shown["time"] / live_time - 0.25) < 0.02))
    note("page_picture", live()["frames"] > frames)
    # While a drag goes on, the picture is at once the nearest moment the page has had (the one above).
    cached = browser.execute_script("return [...window.veltrixLive.timeline.cache.values()][0].url")
    ActionChains(browser).move_to_element_with_offset(track, round(0.3 * track.rect["width"]), 0).click_and_hold() \
        .move_by_offset(10, 0).perform()
    note("drag_shows_cached", browser.execute_script("return document.getElementById('cockpit').src") == cached)
    ActionChains(browser).release().perform()
    note("drag_end_looks", bool(wait_for(lambda: len(live()["timeline"]["latencies"]) == 2)))
    browser.find_element(By.ID, "live").click()
    note("page_back", bool(wait_for(lambda: not get("/state")["showing"])))
    browser.quit()
    browser = None

    # Fly on from 8.3 s (mid-deploy, no script event due): the switch clicked there, then flown on.
    answered("timeline 8.3")
    rows = get("/timeline")["rows"]
    note("flyon_moment_row", rows[0])
    note("fly_on", " ".join(map(str, answered("fly-on"))))
    wait_for(lambda: get("/state")["flight"] == 2 and get("/state")["step"] >= 415, 60)
    state = get("/state")
    note("after_fly_on", "%s %s %s" % (state["flight"], state["step"], state["paused"]))
    # The flight flown on has frames of its own again, paused as it is (the moment's are done with).
    seq = int(urllib.request.urlopen(base + "/frame.png", timeout=10).headers["X-Frame-Seq"])
    with urllib.request.urlopen(base + "/frame.png?after=%d" % seq, timeout=10) as r:
        note("frame_after_fly_on", r.status)
    state = get("/state")
    switch = [a for a in state["areas"] if a["id"] == 39][0]
    note("click_after_fly_on", " ".join(map(str, command("click-at %r %r" % (switch["u"], switch["v"])))))
    command("resume")
    time.sleep(0.3)
    command("pause")
    note("flown_after", get("/state")["time"])
finally:
    if browser is not None:
        browser.quit()
    program.send_signal(signal.SIGINT)
    try:
        note("exit_status", program.wait(timeout=30))
    except subprocess.TimeoutExpired:
        program.kill()
        note("exit_status", "killed")
    write_seen(scratch + "/seen.txt", seen)
