# What the live-flight benchmarks measure alike: the CPU time of the flight's thread, and the speed of
# `run --no-frames` of a scenario (by wall time and per CPU second).
import os
import re
import resource
import subprocess


def busiest_thread_seconds(pid):
    # The CPU time of the process's busiest thread (at warp max the flight's), where /proc shows it: the
    # program itself, not Wine's starter (nan then).
    best = float("nan")
    try:
        for tid in os.listdir("/proc/%d/task" % pid):
            fields = open("/proc/%d/task/%s/stat" % (pid, tid)).read().rsplit(")", 1)[1].split()
            ticks = int(fields[11]) + int(fields[12])
            best = ticks if best != best or ticks > best else best
    except OSError:
        pass
    return best / os.sysconf("SC_CLK_TCK")


def run_speed(sim, scenario, until):
    # `run --no-frames` of the scenario to `until`, as fast as it goes: simulated s a wall s, and per CPU
    # second (the run's user and system time): on a machine loaded past its cores the wall figure says how
    # much of a core it got, this one what it does with it. (nan, nan) when the run says neither.
    until = min(until, 1.9e6)  # a run takes at most 100,000,000 steps of 0.02 s
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    out = subprocess.run(sim + ["run", scenario, "--until", "%.0f" % until, "--no-frames"], capture_output=True,
                         text=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime
    match = re.search(r"([\d,.]+)\S* real time", out.stdout + out.stderr)
    flown = re.search(r"the flight's ([\d.]+) s of wall time", out.stdout + out.stderr)
    if not match or not flown:
        return float("nan"), float("nan")
    speed = float(match.group(1).replace(",", ""))
    return speed, speed * float(flown.group(1)) / cpu
