#!/usr/bin/env python3
"""Writes a scenario of N VELTRIX tankers (default 10,000) for comparing traces before and after a change:
most on a 10 m grid, drifting and turning at rates of their own; every 50th beside a partner whose port
meets its own (they dock on the first step); every 100th pair docked from the start; tanks at levels of
their own.   bench/fleet_scenario.py [N] > fleet.scn"""
import sys

n = int(sys.argv[1]) if len(sys.argv) > 1 else 10000
side = int(n ** 0.5) + 1
print("BEGIN_DESC\n%d VELTRIX tankers: drifting, turning, meeting and docked pairs.\nEND_DESC\nBEGIN_SHIPS" % n)
i = 0
while i < n:
    x, y = 10.0 * (i % side), 10.0 * (i // side)
    level = 0.2 + 0.8 * ((i * 37) % 101) / 100.0
    if i % 50 == 0 and i + 1 < n:
        # rear to rear, ports together: these two dock (docked from the start every 100th)
        docked = i % 100 == 0
        for k, (z, att) in enumerate(((0.0, 0), (-3.6, 180))):
            print("Tanker-%d:VELTRIX" % (i + k + 1))
            print("  POS %.6f %.6f %.6f" % (x, y, z))
            print("  VEL 0 0 %.6f" % (0.01 * (i % 7)))
            print("  ATT 0 %d 0" % att)
            print("  VROT 0 0 0")
            print("  PRPLEVEL 0:%.6f" % level)
            if docked:
                print("  DOCKED Tanker-%d" % (i + (1 - k) + 1))
            print("END")
        i += 2
        continue
    print("Tanker-%d:VELTRIX" % (i + 1))
    print("  POS %.6f %.6f 0" % (x, y))
    if i % 3 == 0:
        print("  VEL 0 0 0")
        print("  ATT 0 0 0")
        print("  VROT 0 0 0")
    else:
        print("  VEL %.6f %.6f %.6f" % (0.1 * (i % 5), -0.05 * (i % 3), 0.02 * (i % 11)))
        print("  ATT %d %d %d" % ((i * 7) % 360, (i * 13) % 180 - 90, (i * 3) % 360))
        print("  VROT %.6f %.6f %.6f" % (0.5 * (i % 4), 0.25 * (i % 6), -0.75 * (i % 5)))
    print("  PRPLEVEL 0:%.6f" % level)
    print("END")
    i += 1
print("END_SHIPS")
