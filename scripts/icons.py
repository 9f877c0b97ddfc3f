#!/usr/bin/env python3
"""Draws quenby's icon for the sizes menus show small, pixel by pixel:
the digit's cells in near black on a white tile with a dark edge, each
cell a whole number of pixels, and the grid's lines (faint red) only where
there is room for them, so that at 16 to 24 pixels the digit is what is
seen.  Writes packaging/icons/quenby-N.png; the scalable one is
packaging/quenby.svg, the same design."""
import os
import struct
import zlib

DIGIT = ["........", "....##..", "...###..", "..#.##..",
         ".#..##..", ".######.", "....##..", "........"]
INK, PAPER, EDGE, LINE = (0x11, 0x11, 0x11), (0xFF, 0xFF, 0xFF), (0x1D, 0x2A, 0x3A), (0xF2, 0xC4, 0xC4)


def draw(size):
    cell = size // 8
    pad = (size - 8 * cell) // 2
    px = [[PAPER] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            r, c = (y - pad) // cell, (x - pad) // cell
            inside = 0 <= r < 8 and 0 <= c < 8
            if inside and DIGIT[r][c] == '#':
                px[y][x] = INK
            elif inside and cell >= 4 and ((y - pad) % cell == 0 or (x - pad) % cell == 0):
                px[y][x] = LINE
            if x in (0, size - 1) or y in (0, size - 1):
                px[y][x] = EDGE
    return px


def png(px):
    h, w = len(px), len(px[0])
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in px)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "packaging", "icons")
for n in (16, 24, 32, 48):
    with open(os.path.join(top, "quenby-%d.png" % n), "wb") as f:
        f.write(png(draw(n)))
