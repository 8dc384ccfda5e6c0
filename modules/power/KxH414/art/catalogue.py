#!/usr/bin/env python3
"""Draws the power unit's catalogue picture: a 24 x 24, 16-colour bitmap of the unit in its lifting frame,
with its tank, motor, front panel and the P and T ports. Silver is left out: the equipment bar shows
through it. Run: catalogue.py <file.bmp>"""
import struct
import sys

# The standard 16-colour palette, as (red, green, blue).
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
           (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, MAROON, OLIVE, GREY, RED, YELLOW, BLUE, WHITE = 0, 1, 3, 8, 9, 11, 12, 15
SIZE = 24

# (colour, left, top, right, bottom), painted in order, bottom row last.
SHAPES = [
    (GREY, 2, 1, 22, 3),      # lifting frame: top bar
    (GREY, 2, 1, 4, 18),      # and its two uprights
    (GREY, 20, 1, 22, 18),
    (YELLOW, 11, 3, 13, 5),   # lifting eye
    (WHITE, 6, 6, 11, 13),    # front panel
    (RED, 8, 8, 10, 10),      # pilot lamp
    (BLACK, 7, 11, 10, 12),   # power switch
    (OLIVE, 12, 5, 18, 13),   # motor
    (MAROON, 12, 12, 18, 13),
    (BLACK, 5, 13, 19, 18),   # tank
    (GREY, 1, 18, 23, 23),    # base
    (BLACK, 1, 22, 23, 23),
    (RED, 7, 15, 9, 17),      # P port
    (BLUE, 15, 15, 17, 17),   # T port
]


def pixels():
    image = [[WHITE] * SIZE for _ in range(SIZE)]
    for colour, left, top, right, bottom in SHAPES:
        for y in range(top, bottom):
            for x in range(left, right):
                image[y][x] = colour
    return image


def write(path, image):
    rows = b""
    for row in reversed(image):
        rows += bytes((row[x] << 4) | row[x + 1] for x in range(0, SIZE, 2))
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 4, 0, len(rows), 2835, 2835, 16, 0)
    with open(path, "wb") as out:
        out.write(header + info + palette + rows)


if __name__ == "__main__":
    write(sys.argv[1], pixels())
