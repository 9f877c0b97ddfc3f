#!/usr/bin/env python3
"""Turns the handwritten digits that Debian's python3-sklearn ships into
sample logs: data/hand-train.dat (the first 1000 drawings) and
data/hand-test.dat (the last 797), each cell how much of its block is
inked, as the window's pen gives them; and the same drawings on/off, as
the grid draws them, in the recogniser's Save format: data/hand-train-grid.dat
and data/hand-test-grid.dat.

The digits are the test part of the UCI "Optical Recognition of Handwritten
Digits" set (E. Alpaydin and C. Kaynak, 1998, CC BY 4.0): each row is 64
counts 0-16 of 4x4 blocks of a 32x32 bitmap, row by row from the top left,
then the digit.  A grey cell is its count over 16 (written as the
shortest decimal that is exactly it, as the recogniser writes a cell); an
on/off cell is set where its count is at least 8.  The file
keeps each writer's drawings together, so the last 797 are mostly writers
the first 1000 do not hold: the test set measures new hands.

Run once; the logs are kept in the repository.
"""
import csv
import gzip
import os
import sys

SOURCE = "/usr/lib/python3/dist-packages/sklearn/datasets/data/digits.csv.gz"


def grey(count):
    """count/16 as its shortest decimal: sixteenths end within 4 places."""
    if count in (0, 16):
        return "1" if count else "0"
    return ("%.4f" % (count / 16)).rstrip("0")


def line(row, grid):
    counts, digit = [int(v) for v in row[:64]], int(row[64])
    if grid:
        cells = "".join("1," if v >= 8 else "0," for v in counts)
    else:
        cells = "".join(grey(v) + "," for v in counts)
    return "%s/* Char %d */\r\n" % (cells, digit)


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else SOURCE
    with gzip.open(source, "rt") as f:
        rows = [r for r in csv.reader(f) if r]
    if len(rows) != 1797:
        sys.exit("%s: %d rows, not 1797" % (source, len(rows)))
    top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    for name, part in (("hand-train", rows[:1000]), ("hand-test", rows[1000:])):
        for grid, ending in ((False, ".dat"), (True, "-grid.dat")):
            with open(os.path.join(top, name + ending), "w", newline="") as f:
                f.writelines(line(r, grid) for r in part)


if __name__ == "__main__":
    main()
