#!/usr/bin/env python3
"""Numbers written with the pen, for quenby --read to read: our own pen
digits (data/pen-test.dat) set side by side as people write a number, the
label the digits written.

Usage: numbers.py PENFILE COUNT DIGITS GAP [SEED]
Writes COUNT numbers of DIGITS digits each to standard output, a pen file
line each.  Each number is written at a size of its own (its digits 60 to
100 canvas pixels tall, each a little larger or smaller), slanted its own
way, each digit on a baseline a little up or down; GAP is the gap between
digits as a share of their height: "apart" draws it from 0.15 to 0.6,
"close" from 0.02 to 0.12.  A fixed seed: the same numbers every time.
"""
import random
import sys


def digits(path):
    by = {str(d): [] for d in range(10)}
    for line in open(path):
        if not line.strip() or line.startswith("#"):
            continue
        label, rest = line.split(" ", 1)
        strokes = [[tuple(map(float, p.split(","))) for p in s.split()] for s in rest.strip().split(";")]
        by[label].append(strokes)
    return by


def main():
    path, count, ndigits, gap = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    rnd = random.Random(int(sys.argv[5]) if len(sys.argv) > 5 else 2026)
    by = digits(path)
    lo, hi = (0.15, 0.6) if gap == "apart" else (0.02, 0.12)
    for _ in range(count):
        label = "".join(rnd.choice("0123456789") for _ in range(ndigits))
        height, slant = rnd.uniform(60, 100), rnd.uniform(-0.15, 0.15)
        x, out = 20.0, []
        for d in label:
            strokes = rnd.choice(by[d])
            pts = [p for s in strokes for p in s]
            x0, x1 = min(p[0] for p in pts), max(p[0] for p in pts)
            y0, y1 = min(p[1] for p in pts), max(p[1] for p in pts)
            h = height * rnd.uniform(0.9, 1.1)
            k = h / max(y1 - y0, 1.0)
            base = 200 + rnd.uniform(-0.08, 0.08) * height
            for s in strokes:
                out.append(" ".join("%.1f,%.1f" % (x + (px - x0) * k - slant * ((py - y0) * k - h),
                                                   base - h + (py - y0) * k) for px, py in s))
            x += (x1 - x0) * k + rnd.uniform(lo, hi) * height
        print(label, ";".join(out))


if __name__ == "__main__":
    main()
