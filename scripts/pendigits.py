#!/usr/bin/env python3
"""Writes data/pen-test.dat: digits drawn with a pen as a mouse reports
them, to judge how the network takes what people draw in teach mode's
canvas.  Never trained on.

Each digit is written in one of the shapes people write it (a 1 with or
without its flag, a 4 open or closed, a 7 with or without its bar...), one
or two strokes, every point moved a little, slanted, narrower or wider,
at a third to four fifths of the canvas's height and anywhere in it.
The strokes are then followed as a mouse would report them: a point
every few pixels of a canvas of 320 x 320, more apart where the hand
moves fast, each rounded to a whole pixel.

A line is one drawing: its digit, then its strokes, each a list of x,y
pixels (0,0 the top left), strokes parted by ';':
    7 40,52 41,52 ... ; 60,90 ...
Lines that start with '#' are comments.

Run once; the file is kept in the repository.
"""
import math
import os
import random
import sys

from characters import polyline

CANVAS = 320

# Strokes on a grid of 9 x 9 points, (0, 0) the top left: each stroke a
# list of points, a curve where "c" precedes a point (it bends the line
# towards it, a quadratic Bezier's control point).  Several shapes a digit.
DIGITS = {
    "0": [
        [[(4, 0), "c", (0, 0), (0, 4), "c", (0, 8), (4, 8), "c", (8, 8), (8, 4), "c", (8, 0), (4, 0)]],
        [[(5, 0), "c", (1, 0), (1, 4), "c", (1, 8), (4, 8), "c", (7, 8), (7, 4), "c", (7, 0), (4, 1)]],
    ],
    "1": [
        [[(4, 0), (4, 8)]],
        [[(2, 2), (5, 0), (5, 8)]],
        [[(2, 2), (5, 0), (5, 8)], [(2, 8), (8, 8)]],
        [[(5, 0), (3, 8)]],
    ],
    "2": [
        [[(1, 2), "c", (4, -2), (7, 2), "c", (7, 4), (1, 8), (8, 8)]],
        [[(1, 1), "c", (5, -1), (7, 2), (1, 8), (8, 8)]],
        [[(1, 2), "c", (4, -2), (7, 2), "c", (6, 5), (1, 8), "c", (4, 6), (8, 8)]],
    ],
    "3": [
        [[(1, 1), "c", (7, -1), (6, 3), (3, 4), "c", (8, 4), (7, 7), "c", (4, 9), (1, 7)]],
        [[(1, 0), (7, 0), (3, 4), "c", (8, 4), (7, 7), "c", (4, 9), (1, 7)]],
    ],
    "4": [
        [[(5, 0), (0, 6), (8, 6)], [(6, 2), (6, 8)]],
        [[(2, 0), (1, 5), (8, 5)], [(6, 1), (6, 8)]],
        [[(6, 8), (6, 0), (0, 6), (8, 6)]],
    ],
    "5": [
        [[(7, 0), (2, 0), (1, 4), "c", (7, 2), (7, 6), "c", (6, 9), (1, 7)]],
        [[(2, 0), (1, 4), "c", (7, 2), (7, 6), "c", (6, 9), (1, 7)], [(2, 0), (7, 0)]],
    ],
    "6": [
        [[(6, 0), "c", (1, 2), (1, 6), "c", (2, 9), (5, 8), "c", (8, 6), (5, 4), "c", (2, 4), (1, 6)]],
        [[(5, 0), (1, 6), "c", (2, 9), (5, 8), "c", (8, 6), (5, 4), "c", (2, 4), (1, 6)]],
    ],
    "7": [
        [[(0, 0), (8, 0), (3, 8)]],
        [[(0, 0), (8, 0), (4, 8)], [(2, 4), (7, 4)]],
        [[(0, 1), (8, 0), "c", (5, 3), (4, 8)]],
    ],
    "8": [
        [[(6, 1), "c", (4, -1), (2, 1), "c", (1, 3), (4, 4), "c", (8, 5), (7, 7), "c", (4, 10), (1, 7),
          "c", (0, 5), (4, 4), "c", (7, 3), (6, 1)]],
        [[(4, 4), "c", (1, 3), (2, 1), "c", (4, -1), (6, 1), "c", (7, 3), (4, 4), "c", (0, 5), (1, 7),
          "c", (4, 10), (7, 7), "c", (8, 5), (4, 4)]],
    ],
    "9": [
        [[(7, 2), "c", (6, 0), (4, 0), "c", (1, 0), (1, 2), "c", (1, 5), (4, 4), "c", (7, 3), (7, 2), (6, 8)]],
        [[(7, 3), "c", (7, 0), (4, 0), "c", (1, 0), (1, 2), "c", (1, 5), (4, 4), "c", (7, 4), (7, 1)],
         [(7, 1), "c", (7, 6), (4, 8)]],
        [[(7, 1), "c", (4, -1), (2, 1), "c", (1, 4), (4, 4), "c", (7, 4), (7, 1), (7, 8)]],
    ],
}


def path(stroke):
    """A stroke as a close polyline of grid points."""
    return polyline(stroke, 16)


def hand(rng, shape):
    """The shape as one hand writes it, in canvas pixels: moved points,
    a slant, a width of its own, a size and a place."""
    wobble = rng.uniform(0.05, 0.4)
    slant = rng.uniform(-0.25, 0.25)
    wide = rng.uniform(0.55, 1.0)
    strokes = []
    for stroke in shape:
        moved = []
        for p in stroke:
            if p == "c":
                moved.append(p)
                continue
            gx, gy = p
            gx += rng.uniform(-wobble, wobble)
            gy += rng.uniform(-wobble, wobble)
            moved.append(((gx - 4) * wide + slant * (4 - gy), gy - 4))
        strokes.append(path(moved))
    height = rng.uniform(1 / 3, 4 / 5) * CANVAS
    scale = height / 8
    xs = [x for s in strokes for x, _ in s]
    ys = [y for s in strokes for _, y in s]
    w, h = (max(xs) - min(xs)) * scale, (max(ys) - min(ys)) * scale
    left = rng.uniform(2, max(2, CANVAS - 2 - w))
    top = rng.uniform(2, max(2, CANVAS - 2 - h))
    return [[(left + (x - min(xs)) * scale, top + (y - min(ys)) * scale) for x, y in s] for s in strokes]


def mouse(rng, stroke):
    """The stroke as a mouse reports it: a point every few pixels along
    it, further apart where the hand is fast, each a whole pixel."""
    out = [stroke[0]]
    step = rng.uniform(2, 9)
    carry = 0.0
    for (ax, ay), (bx, by) in zip(stroke, stroke[1:]):
        seg = math.hypot(bx - ax, by - ay)
        at = step - carry
        while at <= seg:
            f = at / seg
            out.append((ax + f * (bx - ax), ay + f * (by - ay)))
            at += step
        carry = seg - (at - step)
    out.append(stroke[-1])
    pts = []
    for x, y in out:
        p = (min(CANVAS - 1, max(0, round(x))), min(CANVAS - 1, max(0, round(y))))
        if not pts or p != pts[-1]:
            pts.append(p)
    return pts


def main():
    rng = random.Random(20261217)
    lines = ["# Digits drawn with a pen, as a mouse reports them (scripts/pendigits.py):",
             "# the digit, then its strokes of x,y pixels on a 320 x 320 canvas, 0,0 the top left."]
    for n in range(40):
        for digit, shapes in DIGITS.items():
            shape = shapes[rng.randrange(len(shapes))]
            strokes = [mouse(rng, s) for s in hand(rng, shape)]
            lines.append(digit + " " + " ; ".join(" ".join(f"{x},{y}" for x, y in s) for s in strokes))
    top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(top, "data", "pen-test.dat")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
