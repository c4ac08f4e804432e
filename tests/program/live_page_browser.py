# Drives `veltrix-sim live` and its page in headless Chromium and writes what it saw, one `key value` a
# line, for live_page_test.cpp to check. Usage: live_page_browser.py SIM SCENARIO SCRATCH CHROMIUM DRIVER,
# SIM the program's command as shell words (the Windows program under Wine: its wine-run.sh, then the .exe).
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
from browser_session import at_picture_offset, start_chromium, wait_for, write_seen  # noqa: E402

from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

sim, scenario, scratch, chromium, chromedriver = sys.argv[1:6]
seen = {}


def note(key, value):
    seen[key] = value


def request(port, path, method="GET", body=None, host=None, token=None):
    req = urllib.request.Request("http://127.0.0.1:%s%s" % (port, path), data=body, method=method)
    if host is not None:
        req.add_header("Host", host)
    if token is not None:
        req.add_header("X-Veltrix-Token", token)
    try:
        with urllib.request.urlopen(req, timeout=10) as r:
            return r.status, r.read()
    except urllib.error.HTTPError as e:
        return e.code, e.read()


program = subprocess.Popen(shlex.split(sim) + ["live", scenario, "--port", "0", "--trace", scratch + "/trace.csv",
                            "--out", scratch + "/out", "--quiet"],
                           stdout=subprocess.PIPE, stderr=open(scratch + "/live-err.txt", "w"), text=True)
browser = None
try:
    line = program.stdout.readline()
    note("served", line.strip())
    port = re.search(r"http://127\.0\.0\.1:(\d+)/", line).group(1)
    browser = start_chromium(chromium, chromedriver, scratch + "/profile", scratch + "/chromedriver.log", 1024, 768)
    browser.get("http://127.0.0.1:%s/" % port)
    live = lambda: browser.execute_script("return window.veltrixLive")  # noqa: E731
    state = lambda: live()["state"]  # noqa: E731

    note("frame_shown", bool(wait_for(lambda: live()["frames"] >= 3 and state())))
    note("frame_width", live()["width"])
    note("title", browser.title)

    def pump_on_page():
        return browser.execute_script(
            "const r = document.querySelector('#vessels tbody tr'); return r ? r.dataset.pump : ''")

    note("pump_at_start", pump_on_page())
    areas = {a["id"]: a for a in state()["areas"]}
    switch = areas.get(39)
    note("area_39_on_picture", switch is not None)
    overlay = browser.find_element(By.ID, "overlay")

    def at_switch():
        return at_picture_offset(browser, overlay, switch["u"], switch["v"], 800, 600)

    # A 1024 x 768 window: no scrolling sideways, the controls in view.
    note("fits_1024", browser.execute_script(
        "const d = document.documentElement, r = document.getElementById('reset').getBoundingClientRect();"
        "return d.scrollWidth <= d.clientWidth && r.bottom <= window.innerHeight && r.right <= d.clientWidth"))
    note("favicon", request(port, "/favicon.svg")[0])
    # Keys typed while the picture does not have the focus stay the browser's.
    commands_before = state()["commands"]
    ActionChains(browser).send_keys("p").perform()
    time.sleep(0.4)
    note("key_without_focus_sent", state()["commands"] != commands_before)

    at_switch().perform()
    note("hover", browser.find_element(By.ID, "hover").text)
    at_switch().click().perform()
    note("pump_after_click", wait_for(lambda: pump_on_page() == "DEPLOY" and "DEPLOY", 10) or pump_on_page())
    note("status_after_click", state()["status"])
    # Out far enough that the reversed pipe is still moving in when the key comes.
    wait_for(lambda: state()["vessels"][0]["pipe_pos"] > 0.3, 20)
    at_switch().click().perform()
    note("pump_after_second_click", wait_for(lambda: pump_on_page() == "RETRACT" and "RETRACT", 10) or pump_on_page())
    # The pump key, typed on the page: P is key 25.
    ActionChains(browser).send_keys("p").perform()
    note("pump_after_key", wait_for(lambda: pump_on_page() == "DEPLOY" and "DEPLOY", 10) or pump_on_page())
    note("status_after_key", state()["status"])
    note("view_outlined", browser.execute_script(
        "const v = document.getElementById('view'); return document.activeElement === v"
        " && getComputedStyle(v).outlineStyle === 'solid' && getComputedStyle(v).outlineColor !== 'rgba(0, 0, 0, 0)'"))
    note("event_log", browser.execute_script(
        "return [...document.querySelectorAll('#events .you')].map((d) => d.textContent).reverse().join(' | ')"))

    # Pause: simulation time stands while the wall clock goes on; one step moves it by one step.
    browser.find_element(By.ID, "pause").click()
    wait_for(lambda: state()["paused"], 10)
    time.sleep(0.3)
    paused_at = state()["time"]
    time.sleep(1.0)
    note("paused", state()["paused"])
    note("time_while_paused", "%s %s" % (paused_at, state()["time"]))
    browser.find_element(By.ID, "step").click()
    wait_for(lambda: state()["time"] != paused_at, 10)
    note("time_after_step", "%s %s" % (paused_at, state()["time"]))

    # Refused requests change nothing: not paused by them, nor resumed, nor any command counted.
    token = browser.execute_script("return document.querySelector('meta[name=\"veltrix-token\"]').content")
    before = json.loads(request(port, "/state")[1])
    refused = [
        request(port, "/state", host="attacker.example:%s" % port)[0],
        request(port, "/command", "POST", b"resume")[0],
        request(port, "/command", "POST", b"resume", token="0" * 32)[0],
        request(port, "/command", "POST", b"resume", host="attacker.example:%s" % port, token=token)[0],
        request(port, "/", host="attacker.example")[0],
    ]
    note("refused_statuses", " ".join(str(s) for s in refused))
    malformed = [
        request(port, "/command", "POST", b"resume now please", token=token)[0],
        request(port, "/command", "POST", b"key 99999", token=token)[0],
        request(port, "/command", "POST", b"x" * 5000, token=token)[0],
        request(port, "/command", "GET", token=token)[0],
        request(port, "/frame.png?after=-3")[0],
        request(port, "/../../etc/passwd")[0],
        request(port, "/command", "DELETE", token=token)[0],
    ]
    note("malformed_statuses", " ".join(str(s) for s in malformed))
    time.sleep(0.3)
    after = json.loads(request(port, "/state")[1])
    note("refused_changed_nothing", after["paused"] == before["paused"] and after["commands"] == before["commands"]
         and after["time"] == before["time"])

    browser.find_element(By.ID, "pause").click()  # resume
    wait_for(lambda: not state()["paused"], 10)
    t0 = state()["time"]
    time.sleep(2.5)
    note("time_runs_after_resume", state()["time"] > t0)
    # A step while running cannot be: refused with its reason on the page, nothing changed.
    refused_before = live()["refused"]
    browser.find_element(By.ID, "step").click()
    wait_for(lambda: live()["refused"] > refused_before, 10)
    note("message_after_step_while_running", browser.find_element(By.ID, "message").text)
    note("paused_after_refused_step", state()["paused"])
    note("frames_per_second", round(live()["fps"], 1))

    # Saved and recorded from the page: the recording holds a click on the switch made while it ran.
    browser.find_element(By.ID, "save").click()
    note("status_after_save", wait_for(lambda: state()["status"].startswith("saved") and state()["status"], 10))
    browser.find_element(By.ID, "record").click()
    wait_for(lambda: state()["recording"], 10)
    time.sleep(0.5)
    at_switch().click().perform()
    wait_for(lambda: pump_on_page() == "RETRACT", 10)
    time.sleep(0.5)
    browser.find_element(By.ID, "record").click()
    note("status_after_record", wait_for(lambda: not state()["recording"] and state()["status"], 10))
    # The module reloaded from the page's button, the event log saying so.
    browser.find_element(By.ID, "reload").click()
    note("status_after_reload", wait_for(lambda: state()["status"].startswith("module reloaded") and state()["status"],
                                         10) or state()["status"])
    note("reload_in_event_log", bool(wait_for(lambda: "module reloaded at t = " in browser.find_element(
        By.ID, "events").text, 10)))
    # Reset asks once; refused, nothing happens; accepted, the flight starts again and the page says
    # where the ended segment's files are.
    browser.find_element(By.ID, "reset").click()
    browser.switch_to.alert.dismiss()
    time.sleep(0.5)
    note("flight_after_refused_reset", state()["flight"])
    browser.find_element(By.ID, "reset").click()
    browser.switch_to.alert.accept()
    note("flight_after_reset", wait_for(lambda: state()["flight"] == 2 and 2, 10) or state()["flight"])
    note("status_after_reset", state()["status"])
    latencies = live()["latencies"]
    note("click_to_frame_ms", " ".join("%.0f" % x for x in latencies))
    note("page_errors", live()["errors"])
finally:
    if browser:
        browser.quit()
    program.send_signal(signal.SIGINT)
    try:
        note("exit_status", program.wait(20))
    except subprocess.TimeoutExpired:
        program.kill()
        note("exit_status", "hung")
    write_seen(scratch + "/seen.txt", seen)
