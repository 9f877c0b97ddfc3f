#!/usr/bin/env python3
"""Writes data/character-test.dat: drawings that are no digit, each a
character brought to the 8 x 8 grid the way the handwriting digits were,
each cell how much of its block is inked as the window's pen gives them
(and data/character-test-grid.dat, the same cut to on/off as the grid has
them), to judge how often a network names a character as a digit.  Never
trained on.

Its characters are of other kinds than the trainer's --characters makes:
small letters, Greek capitals and signs it does not draw, written here
stroke by stroke (no font is rendered), and loops, zigzags and spirals;
and they are made another way, from another seed: each is drawn with a
round pen on a canvas of 96 x 96 pixels, cropped to its ink, fitted into
a 32 x 32 box keeping its shape, cut into 4 x 4 blocks and a cell set
where at least 8 of the block's 16 pixels are inked.  One within 6 on/off
cells of a drawing of data/hand-train-grid.dat or data/builtin.dat is left out: a
person might draw it as a digit.  Each line is a sample line whose
character is '?'.

Run once; the log is kept in the repository.
"""
import math
import os
import random
import sys

from handwriting import grey  # a block's count as the cell's decimal

# Strokes on a grid of 9 x 9 points, (0, 0) the top left: each stroke a
# list of points, a curve where "c" precedes a point (it bends the line
# towards it, a quadratic Bezier's control point).
GLYPHS = {
    "a": [[(6, 3), "c", (1, 2), (1, 6), "c", (3, 9), (6, 6)], [(6, 3), (6, 8)]],
    "e": [[(1, 5), (7, 5), "c", (6, 1), (3, 2), "c", (0, 6), (4, 8), (7, 7)]],
    "f": [[(6, 1), "c", (3, -1), (3, 3), (3, 8)], [(1, 4), (6, 4)]],
    "h": [[(1, 0), (1, 8)], [(1, 5), "c", (4, 1), (7, 5), (7, 8)]],
    "k": [[(1, 0), (1, 8)], [(6, 3), (1, 6)], [(3, 5), (7, 8)]],
    "m": [[(0, 8), (0, 3)], [(0, 4), "c", (2, 1), (4, 4), (4, 8)], [(4, 4), "c", (6, 1), (8, 4), (8, 8)]],
    "n": [[(1, 8), (1, 3)], [(1, 4), "c", (4, 1), (7, 4), (7, 8)]],
    "r": [[(2, 8), (2, 3)], [(2, 5), "c", (4, 2), (7, 3)]],
    "t": [[(3, 0), (3, 7), "c", (4, 9), (7, 7)], [(1, 3), (6, 3)]],
    "u": [[(1, 3), (1, 6), "c", (2, 9), (6, 6)], [(6, 3), (7, 8)]],
    "v": [[(0, 2), (4, 8), (8, 2)]],
    "w": [[(0, 3), (2, 8), (4, 4), (6, 8), (8, 3)]],
    "x": [[(1, 3), (7, 8)], [(7, 3), (1, 8)]],
    "y": [[(1, 2), (4, 6)], [(7, 2), (2, 9)]],
    "Gamma": [[(1, 8), (1, 0), (7, 0)]],
    "Delta": [[(4, 0), (0, 8), (8, 8), (4, 0)]],
    "Lambda": [[(0, 8), (4, 0), (8, 8)]],
    "Pi": [[(0, 0), (8, 0)], [(2, 0), (2, 8)], [(6, 0), (6, 8)]],
    "Sigma": [[(7, 0), (1, 0), (5, 4), (1, 8), (7, 8)]],
    "Phi": [[(4, 0), (4, 8)], [(4, 2), "c", (0, 2), (1, 4), "c", (2, 7), (4, 6), "c", (8, 6), (7, 4), "c", (6, 1), (4, 2)]],
    "Psi": [[(4, 0), (4, 8)], [(0, 1), "c", (0, 6), (4, 6), "c", (8, 6), (8, 1)]],
    "Omega": [[(0, 8), (2, 8), "c", (0, 5), (1, 3), "c", (4, -1), (7, 3), "c", (8, 5), (6, 8), (8, 8)]],
    "divide": [[(0, 4), (8, 4)], [(4, 1), (4, 1.5)], [(4, 6.5), (4, 7)]],
    "plusminus": [[(4, 0), (4, 5)], [(1, 2.5), (7, 2.5)], [(1, 8), (7, 8)]],
    "notequal": [[(0, 3), (8, 3)], [(0, 6), (8, 6)], [(6, 0), (2, 8)]],
    "lessequal": [[(7, 0), (1, 3), (7, 6)], [(1, 8), (7, 8)]],
    "arrowright": [[(0, 4), (8, 4)], [(5, 1), (8, 4), (5, 7)]],
    "arrowboth": [[(0, 4), (8, 4)], [(3, 1), (0, 4), (3, 7)], [(5, 1), (8, 4), (5, 7)]],
    "root": [[(0, 5), (2, 8), (5, 0), (8, 0)]],
    "infinity": [[(4, 4), "c", (2, 1), (0, 4), "c", (2, 7), (4, 4), "c", (6, 1), (8, 4), "c", (6, 7), (4, 4)]],
    "check": [[(0, 5), (3, 8), (8, 0)]],
    "brace": [[(6, 0), "c", (3, 0), (3, 2), (3, 3), "c", (3, 4), (1, 4), "c", (3, 4), (3, 6), (3, 7), "c", (3, 8), (6, 8)]],
    "paren": [[(5, 0), "c", (1, 4), (5, 8)]],
    "colon": [[(4, 1), (4, 1.5)], [(4, 6), (4, 6.5)]],
    "quote": [[(2, 0), (2, 3)], [(6, 0), (6, 3)]],
    "euro": [[(7, 1), "c", (1, -1), (1, 4), "c", (1, 9), (7, 7)], [(0, 3), (5, 3)], [(0, 5), (5, 5)]],
    "pound": [[(7, 1), "c", (4, -1), (3, 2), (3, 7), "c", (2, 8), (1, 8), (8, 8)], [(1, 4), (6, 4)]],
}


def bezier(a, c, b, n=12):
    return [((1 - t) ** 2 * a[0] + 2 * (1 - t) * t * c[0] + t * t * b[0],
             (1 - t) ** 2 * a[1] + 2 * (1 - t) * t * c[1] + t * t * b[1])
            for t in (i / n for i in range(1, n + 1))]


def polyline(stroke, n=12):
    """A stroke's points, its curves made lines (n to a curve)."""
    out, i = [stroke[0]], 1
    while i < len(stroke):
        if stroke[i] == "c":
            out += bezier(out[-1], stroke[i + 1], stroke[i + 2], n)
            i += 3
        else:
            out.append(stroke[i])
            i += 1
    return out


def handwritten(rng, strokes):
    """The glyph as one hand writes it: slanted, narrower or wider, turned
    a little, every point moved a little."""
    slant, wide, turn = rng.uniform(-0.35, 0.35), rng.uniform(0.55, 1.3), rng.uniform(-0.15, 0.15)
    wob = rng.uniform(0.1, 0.5)
    out = []
    for s in strokes:
        pts = []
        for p in polyline(s):
            x, y = p[0] - 4 + rng.uniform(-wob, wob), p[1] - 4 + rng.uniform(-wob, wob)
            x = x * wide - slant * y
            pts.append((x * math.cos(turn) - y * math.sin(turn), x * math.sin(turn) + y * math.cos(turn)))
        out.append(pts)
    return out


def loops(rng):
    """A loop, a zigzag or a spiral."""
    kind = rng.randrange(3)
    if kind == 0:  # loops along a line, as a cursive "e e e"
        n, pts = rng.randint(2, 4), []
        for i in range(n * 16 + 1):
            t = i / 16 * 2 * math.pi
            pts.append((t * 0.8 + 1.5 * math.sin(t), -1.8 * math.cos(t)))
        return [pts]
    if kind == 1:
        n = rng.randint(3, 6)
        return [[(i * 2 + rng.uniform(-0.4, 0.4), (i % 2) * rng.uniform(2, 6)) for i in range(n + 1)]]
    turns = rng.uniform(1.3, 2.6)
    return [[(r * math.cos(a), r * math.sin(a))
             for a, r in ((i / 24 * 2 * math.pi, 0.3 + i / 24 * 1.5) for i in range(int(turns * 24)))]]


def cells(strokes, pen):
    """The strokes drawn with a pen of radius pen (of the drawing's longer
    side) on a 96 x 96 canvas, cropped, fitted into 32 x 32 keeping the
    shape, cut into blocks: how many of each block's 16 pixels are inked."""
    xs = [p[0] for s in strokes for p in s]
    ys = [p[1] for s in strokes for p in s]
    side = max(max(xs) - min(xs), max(ys) - min(ys)) or 1
    r = pen * side
    scale = (96 - 1) / (side + 2 * r)
    segs = []
    for s in strokes:
        pts = [((x - min(xs) + r) * scale, (y - min(ys) + r) * scale) for x, y in s]
        segs += list(zip(pts, pts[1:])) if len(pts) > 1 else [(pts[0], pts[0])]
    rr = (r * scale) ** 2
    canvas = [[False] * 96 for _ in range(96)]
    for (ax, ay), (bx, by) in segs:
        dx, dy = bx - ax, by - ay
        l2 = dx * dx + dy * dy
        for i in range(max(0, int(min(ay, by) - r * scale) - 1), min(96, int(max(ay, by) + r * scale) + 2)):
            for j in range(max(0, int(min(ax, bx) - r * scale) - 1), min(96, int(max(ax, bx) + r * scale) + 2)):
                qx, qy = j + 0.5 - ax, i + 0.5 - ay
                t = min(1, max(0, (qx * dx + qy * dy) / l2)) if l2 else 0
                if (qx - t * dx) ** 2 + (qy - t * dy) ** 2 <= rr:
                    canvas[i][j] = True
    inked = [(i, j) for i in range(96) for j in range(96) if canvas[i][j]]
    i0, i1 = min(i for i, _ in inked), max(i for i, _ in inked) + 1
    j0, j1 = min(j for _, j in inked), max(j for _, j in inked) + 1
    h, w = i1 - i0, j1 - j0
    f = 32 / max(h, w)
    oy, ox = (32 - h * f) / 2, (32 - w * f) / 2
    box = [[0] * 32 for _ in range(32)]
    for i in range(32):
        for j in range(32):
            si, sj = (i + 0.5 - oy) / f + i0, (j + 0.5 - ox) / f + j0
            if i0 <= si < i1 and j0 <= sj < j1:
                box[i][j] = canvas[int(si)][int(sj)]
    return [sum(box[r * 4 + a][c * 4 + b] for a in range(4) for b in range(4))
            for r in range(8) for c in range(8)]



def digits(top):
    out = []
    for name in ("hand-train-grid.dat", "builtin.dat"):
        with open(os.path.join(top, name), newline="") as f:
            out += [int("".join(v for v in line[:128].split(",")[:64])[::-1], 2) for line in f]
    return out


def main():
    top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(top, "character-test.dat")
    grid = out[:-len(".dat")] + "-grid.dat" if out.endswith(".dat") else out + "-grid"
    rng = random.Random(20261217)
    near = digits(top)
    lines, gridlines = [], []
    kinds = [("glyph", g) for g in GLYPHS for _ in range(16)] + [("loops", None)] * 96
    for kind, g in kinds:
        for _ in range(50):   # a few tries to be no digit
            strokes = handwritten(rng, GLYPHS[g]) if kind == "glyph" else loops(rng)
            counts = cells(strokes, rng.uniform(0.05, 0.12))
            c = [1 if v >= 8 else 0 for v in counts]
            bits = int("".join(map(str, c))[::-1], 2)
            if all(bin(bits ^ d).count("1") > 6 for d in near):
                lines.append("".join(grey(v) + "," for v in counts) + "/* Char ? */\r\n")
                gridlines.append("".join("%d," % v for v in c) + "/* Char ? */\r\n")
                break
    for name, part in ((out, lines), (grid, gridlines)):
        with open(name, "w", newline="") as f:
            f.writelines(part)


if __name__ == "__main__":
    main()
