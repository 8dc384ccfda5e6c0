#!/usr/bin/env python3
"""Draws the directional valve's catalogue picture: a 24 x 24, 16-colour bitmap of the valve body on
its plate with its hand lever and its four ports. Run: catalogue.py <file.bmp>"""
import struct
import sys

# The standard 16-colour palette, as (red, green, blue).
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
           (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, SILVER, GREY, RED, BLUE, WHITE = 0, 7, 8, 9, 12, 15
SIZE = 24

# (colour, left, top, right, bottom), painted in order, bottom row last.
SHAPES = [
    (SILVER, 1, 19, 23, 22),  # mounting plate
    (GREY, 5, 11, 19, 19),    # valve body
    (BLACK, 15, 3, 17, 11),   # lever rod
    (BLUE, 13, 1, 19, 4),     # lever knob
    (RED, 1, 12, 5, 14),      # P port
    (RED, 1, 16, 5, 18),      # T port
    (RED, 19, 12, 23, 14),    # B port
    (RED, 19, 16, 23, 18),    # A port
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
