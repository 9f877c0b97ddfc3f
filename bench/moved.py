#!/usr/bin/env python3
"""Every drawing of a sample log moved by up to 2 cells in rows and
columns, wherever it stays on the grid, as sample lines on stdout: the
moved built-ins that bench/handwriting.sh and bench/recipes.sh judge."""
import sys

for line in open(sys.argv[1], newline=""):
    cells, tail = line.split("/*")
    v = cells.split(",")[:64]
    for dr in range(-2, 3):
        for dc in range(-2, 3):
            if not (dr or dc):
                continue
            out, ok = ["0"] * 64, True
            for k in range(64):
                if v[k] == "1":
                    r, c = k // 8 + dr, k % 8 + dc
                    if not (0 <= r < 8 and 0 <= c < 8):
                        ok = False
                        break
                    out[r * 8 + c] = "1"
            if ok:
                sys.stdout.write("".join(x + "," for x in out) + "/*" + tail)
