#!/usr/bin/env python3
"""Hands for judging Learn: each one person's way of drawing the digits,
made without any font from the drawings of the handwriting test set.  A
hand draws each digit after one drawing of the test set (the h-th of that
digit, round the list), in a fixed style of its own (one slant, one
stroke width, one offset), and never quite the same twice: each time a
little more or less slanted and moved by up to a quarter of a cell.

A drawing is styled at four times the grid's size: each cell a 4 x 4
block, slanted (a row moved sideways by its height over the middle), its
strokes made bolder or lighter by a pixel, moved, and cut back into
4 x 4 blocks, a cell set where its block is at least 7/16 inked.

Each hand draws every digit four times: the first two are the ones
taught, the other two the new ones judged.  Writes, for every hand,
DIR/hand-H-teach.dat, DIR/hand-H-new.dat and DIR/hand-H-others.dat (the
test set without the drawings the hand was made from), and prints, for
reference, how many of the new drawings a lookup of the nearest taught
one (fewest cells different) names right.

Usage: hands.py TEST-LOG DIR [HANDS]"""
import os
import sys

N = 4  # pixels a cell at the styling's size


def read(path):
    out = []
    for line in open(path, newline=""):
        cells, tail = line.split("/*")
        v = [x == "1" for x in cells.split(",")[:64]]
        out.append((v, tail.strip().split()[1], line))
    return out


def line(cells, c):
    return "".join("1," if x else "0," for x in cells) + "/* Char " + c + " */\r\n"


def style(cells, slant, width, dx, dy):
    size = 8 * N
    src = [[cells[(y // N) * 8 + x // N] for x in range(size)] for y in range(size)]
    img = [[False] * size for _ in range(size)]
    for y in range(size):
        shift = slant * ((size - 1) / 2 - y)
        for x in range(size):
            xs, ys = round(x - dx - shift), y - dy
            img[y][x] = 0 <= xs < size and 0 <= ys < size and src[ys][xs]
    for _ in range(abs(width)):  # a pixel bolder or lighter each time
        grown = [[False] * size for _ in range(size)]
        for y in range(size):
            for x in range(size):
                near = [img[y + j][x + i] for j, i in ((0, 0), (1, 0), (-1, 0), (0, 1), (0, -1))
                        if 0 <= y + j < size and 0 <= x + i < size]
                grown[y][x] = any(near) if width > 0 else all(near) and len(near) == 5
        img = grown
    return [sum(img[r * N + j][c * N + i] for j in range(N) for i in range(N)) >= 7
            for r in range(8) for c in range(8)]


seed = 12345


def rand(k):  # 0 to k - 1, from a fixed generator
    global seed
    seed = (seed * 69069 + 5) % 2**32
    return (seed >> 16) % k


# Styles of the hands: slants of a quarter to a half, strokes a pixel
# bolder or as they are, moves of up to a cell.
def styles(n):
    out = []
    while len(out) < n:
        slant = (0.25 + rand(6) * 0.05) * (1 if rand(2) else -1)
        out.append((slant, rand(2), rand(9) - 4, rand(9) - 4))
    return out


def main():
    test, outdir = read(sys.argv[1]), sys.argv[2]
    hands = int(sys.argv[3]) if len(sys.argv) > 3 else 23
    bydigit = {}
    for k, (v, c, raw) in enumerate(test):
        bydigit.setdefault(c, []).append(k)
    os.makedirs(outdir, exist_ok=True)
    right = total = 0
    for h, (slant, width, dx, dy) in enumerate(styles(hands)):
        teach, new, mine = [], [], set()
        for c in sorted(bydigit):
            k = bydigit[c][h % len(bydigit[c])]
            mine.add(k)
            for j in range(4):
                once = style(test[k][0], slant + (rand(5) - 2) * 0.02, width,
                             dx + rand(3) - 1, dy + rand(3) - 1)
                (teach if j < 2 else new).append((once, c))
        with open(os.path.join(outdir, "hand-%d-teach.dat" % h), "w", newline="") as f:
            f.writelines(line(v, c) for v, c in teach)
        with open(os.path.join(outdir, "hand-%d-new.dat" % h), "w", newline="") as f:
            f.writelines(line(v, c) for v, c in new)
        with open(os.path.join(outdir, "hand-%d-others.dat" % h), "w", newline="") as f:
            f.writelines(raw for k, (v, c, raw) in enumerate(test) if k not in mine)
        for v, c in new:
            near = min(teach, key=lambda t: sum(a != b for a, b in zip(t[0], v)))
            right += near[1] == c
            total += 1
    print("lookup of the nearest taught drawing: %d of %d new drawings right" % (right, total))


main()
