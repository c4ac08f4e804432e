#!/usr/bin/python3
# The live flight's speed at warp max beside `run --no-frames` of the same scenario, without a browser:
# each program in turn (interleaved, ROUNDS times), `live --warp max` flown for SECONDS, the simulated
# time it reached over the wall time (from two looks at /state, the first after a second of warming up),
# then `run --no-frames` right after it for about as many steps; also per CPU second of the flight's
# thread (natively), which a machine loaded past its cores does not move. BUSY spinning processes of the
# benchmark's own load the machine beside whatever else runs.
#   bench/warp_max_ratio.py [--rounds N] [--seconds S] [--busy B] PROGRAM...
# Each PROGRAM is shell words ("build/windows/wine-run.sh build/windows/bin/veltrix-sim.exe" for Wine);
# with two, say a build of main and this one, the figures compare them under the same load.
import argparse
import json
import os
import re
import shlex
import statistics
import subprocess
import tempfile
import time
import urllib.request

from flight_speed import busiest_thread_seconds, run_speed

parser = argparse.ArgumentParser()
parser.add_argument("--rounds", type=int, default=3)
parser.add_argument("--seconds", type=float, default=4)
parser.add_argument("--busy", type=int, default=0)
parser.add_argument("programs", nargs="+")
args = parser.parse_args()


def state(port):
    with urllib.request.urlopen("http://127.0.0.1:%s/state" % port, timeout=30) as reply:
        return json.load(reply)


def live_speed(sim, scenario):
    scratch = tempfile.mkdtemp()
    program = subprocess.Popen(sim + ["live", scenario, "--port", "0", "--warp", "max", "--quiet", "--out", scratch],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        port = re.search(r":(\d+)/", program.stdout.readline()).group(1)
        time.sleep(1)
        t0, w0, c0 = state(port)["time"], time.time(), busiest_thread_seconds(program.pid)
        time.sleep(args.seconds)
        t1, w1, c1 = state(port)["time"], time.time(), busiest_thread_seconds(program.pid)
        return (t1 - t0) / (w1 - w0), (t1 - t0) / (c1 - c0)
    finally:
        program.send_signal(2)  # SIGINT: Ctrl+C, also under Wine
        program.wait()


def load():
    return open("/proc/loadavg").read().split()[0]


spinners = [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in range(args.busy)]
try:
    results = {p: [] for p in args.programs}
    for r in range(args.rounds):
        for p in args.programs:
            sim = shlex.split(p)
            scenario = os.path.join(os.path.dirname(sim[-1]), "flights", "demo.scn")
            before = load()
            live, live_cpu = live_speed(sim, scenario)
            run, run_cpu = run_speed(sim, scenario, live * args.seconds)
            results[p].append((live / run, live_cpu / run_cpu))
            print("round %d, %s: load %s; live --warp max %.0fx, run --no-frames %.0fx real time: %.2f "
                  "(per CPU second of the flight's thread %.2f)"
                  % (r + 1, p, before, live, run, live / run, live_cpu / run_cpu), flush=True)
    for p, ratios in results.items():
        wall = [w for w, _ in ratios]
        cpu = [c for _, c in ratios]
        print("%s: live / run min %.2f, median %.2f, max %.2f; per CPU second %.2f, %.2f, %.2f (%d rounds)"
              % (p, min(wall), statistics.median(wall), max(wall), min(cpu), statistics.median(cpu), max(cpu),
                 len(ratios)))
finally:
    for spinner in spinners:
        spinner.kill()
        spinner.wait()
