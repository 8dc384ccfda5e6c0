#!/usr/bin/env python3
"""Draws the catalogue pictures of the two cylinders: 24 x 24 pixels, 16 colours.

A side view of the cylinder: the cap-end head on the left, the barrel, the rod-end head and the
rod with its rod end on the right. The narrower bore has a slimmer barrel. Run from this folder;
it writes ../../KxH447/KxH447.bmp and ../../KxH444/KxH444.bmp.
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import bmp  # noqa: E402

SIZE = 24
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


def main():
    here = Path(__file__).resolve().parent
    for model, half_height in (("KxH447", 4), ("KxH444", 3)):
        target = here / ".." / ".." / model / f"{model}.bmp"
        bmp.write_16_colour(target, picture(half_height))


if __name__ == "__main__":
    main()
