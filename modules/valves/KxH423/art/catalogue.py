#!/usr/bin/env python3
"""Draws the relief valve's catalogue picture: a 24 x 24, 16-colour bitmap of the valve block with
its adjusting screw and its three ports. Run: catalogue.py <file.bmp>"""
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
    (GREY, 4, 9, 19, 20),    # valve block
    (SILVER, 5, 10, 18, 19),
    (BLUE, 7, 2, 12, 9),     # adjusting screw
    (BLACK, 8, 1, 11, 2),
    (RED, 20, 11, 23, 13),   # V port
    (RED, 20, 16, 23, 18),   # P port
    (RED, 0, 14, 4, 16),     # T port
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
