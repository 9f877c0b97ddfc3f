#!/usr/bin/env python3
"""Letters and signs a user might teach under a digit's key, for judging
Learn: for each of 20 glyphs of scripts/characters.py (small letters,
Greek capitals, signs: none the trainer's --characters draws), three
drawings by one hand, brought to the grid as the handwriting digits were
(each cell how much of it is inked, as the pen gives them),
all under one digit's key (the glyph's number, round the ten digits).
Writes DIR/letter-I-teach.dat (the first two, taught) and
DIR/letter-I-new.dat (the third, judged).

Usage: letters.py DIR"""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
import characters  # noqa: E402

NAMES = ["a", "e", "h", "k", "m", "n", "r", "t", "w", "x", "y", "Gamma", "Delta", "Pi",
         "Sigma", "Psi", "Omega", "notequal", "arrowboth", "infinity"]


def main():
    out = sys.argv[1]
    rng = random.Random(7)
    for i, g in enumerate(NAMES):
        lines = []
        for _ in range(3):
            c = characters.cells(characters.handwritten(rng, characters.GLYPHS[g]), rng.uniform(0.05, 0.12))
            lines.append("".join(characters.grey(v) + "," for v in c) + "/* Char %d */\r\n" % (i % 10))
        with open(os.path.join(out, "letter-%d-teach.dat" % i), "w", newline="") as f:
            f.writelines(lines[:2])
        with open(os.path.join(out, "letter-%d-new.dat" % i), "w", newline="") as f:
            f.writelines(lines[2:])


if __name__ == "__main__":
    main()
