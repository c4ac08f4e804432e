#!/usr/bin/python3
# The live server under hostile clients: the program's resident memory before, while and after 8
# connections stream endless headers (8,000-byte lines) for 3 s, and how long the page's /state takes
# while 200 clients send their heads a byte at a time.
#   bench/live_server_bench.py [PROGRAM]     PROGRAM (shell words) defaults to build/native/bin/veltrix-sim;
#   "build/windows/wine-run.sh build/windows/bin/veltrix-sim.exe" measures the Windows program under Wine.
import os
import re
import shlex
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sim = shlex.split(sys.argv[1]) if len(sys.argv) > 1 else [os.path.join(root, "build/native/bin/veltrix-sim")]
scenario = os.path.join(os.path.dirname(sim[-1]), "flights", "demo.scn")


def rss_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        return int(re.search(r"VmRSS:\s+(\d+)", f.read()).group(1)) / 1024


def state_ms(port):
    start = time.time()
    with socket.create_connection(("127.0.0.1", port), timeout=30) as s:
        s.sendall(b"GET /state HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nConnection: close\r\n\r\n" % port)
        reply = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            reply += chunk
    assert reply.startswith(b"HTTP/1.1 200"), reply[:40]
    return (time.time() - start) * 1000


scratch = tempfile.mkdtemp()
program = subprocess.Popen(sim + ["live", scenario, "--port", "0", "--quiet", "--out", scratch],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
try:
    port = int(re.search(r":(\d+)/", program.stdout.readline()).group(1))
    time.sleep(2)
    before = rss_mb(program.pid)

    stop = time.time() + 3
    peak = [before]
    sent = [0]

    def flood():
        line = b"X-H: " + b"a" * 8000 + b"\r\n"
        while time.time() < stop:
            try:
                with socket.create_connection(("127.0.0.1", port), timeout=5) as s:
                    s.sendall(b"GET /state HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n" % port)
                    while time.time() < stop:
                        s.sendall(line)
                        sent[0] += len(line)
            except OSError:
                pass  # cut off by the server: connect again

    threads = [threading.Thread(target=flood) for _ in range(8)]
    for t in threads:
        t.start()
    while time.time() < stop:
        peak[0] = max(peak[0], rss_mb(program.pid))
        time.sleep(0.05)
    for t in threads:
        t.join()
    time.sleep(1)
    after = rss_mb(program.pid)
    print("endless headers, 8 connections for 3 s (%.0f MB sent): resident %.1f MB before, %.1f MB at most "
          "while, %.1f MB after" % (sent[0] / 1e6, before, peak[0], after))

    slow = []
    for _ in range(200):
        s = socket.create_connection(("127.0.0.1", port), timeout=5)
        s.sendall(b"GET /state HTTP/1.1\r\n")
        slow.append(s)
    done = threading.Event()

    def trickle():
        while not done.is_set():
            for s in slow:
                try:
                    s.send(b"X")
                except OSError:
                    pass
            time.sleep(1)

    t = threading.Thread(target=trickle)
    t.start()
    times = sorted(state_ms(port) for _ in range(50))
    done.set()
    t.join()
    print("/state among 200 clients sending a byte a second (50 requests): median %.1f ms, max %.1f ms"
          % (statistics.median(times), times[-1]))
    for s in slow:
        s.close()
finally:
    program.send_signal(signal.SIGINT)
    program.wait()
