#!/usr/bin/env python3
"""Draws the catalogue pictures of the two cylinders: 24 x 24 pixels, 16 colours.

A side view of the cylinder: the cap-end head on the left, the barrel, the rod-end head and the
rod with its rod end on the right. The narrower bore has a slimmer barrel. Run from this folder;
it writes ../../KxH447/KxH447.bmp and ../../KxH444/KxH444.bmp.
"""
import struct
from pathlib import Path

SIZE = 24
# The 16-colour palette, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BACKGROUND, OUTLINE, HEAD, BARREL, ROD, PORT = 15, 0, 8, 4, 7, 11


def picture(barrel_half_height):
    pixels = [[BACKGROUND] * SIZE for _ in range(SIZE)]

    def fill(x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                pixels[y][x] = colour

    def frame(x0, y0, x1, y1, colour):
        fill(x0, y0, x1, y1, colour)
        for x in range(x0, x1 + 1):
            pixels[y0][x] = pixels[y1][x] = OUTLINE
        for y in range(y0, y1 + 1):
            pixels[y][x0] = pixels[y][x1] = OUTLINE

    middle = 13
    frame(5, middle - barrel_half_height, 14, middle + barrel_half_height, BARREL)
    frame(1, middle - 5, 5, middle + 5, HEAD)
    frame(14, middle - 5, 16, middle + 5, HEAD)
    frame(16, middle - 1, 21, middle + 1, ROD)
    frame(21, middle - 2, 22, middle + 2, ROD)
    for x in (3, 15):
        fill(x - 1, middle - 8, x + 1, middle - 6, PORT)
    return pixels


def bmp(pixels):
    row_bytes = SIZE // 2
    padded = (row_bytes + 3) // 4 * 4
    image = bytearray()
    for row in reversed(pixels):
        line = bytearray(row[x] << 4 | row[x + 1] for x in range(0, SIZE, 2))
        image += line + bytes(padded - row_bytes)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 4, 0, len(image), 2835, 2835, 16, 0)
    return header + info + palette + bytes(image)


def main():
    here = Path(__file__).resolve().parent
    for model, half_height in (("KxH447", 4), ("KxH444", 3)):
        target = here / ".." / ".." / model / f"{model}.bmp"
        target.write_bytes(bmp(picture(half_height)))


if __name__ == "__main__":
    main()
