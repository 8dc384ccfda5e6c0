#!/usr/bin/env python3
"""Draws the face of the banana jacks as a 24-bit .bmp file:

jackface.bmp (64 x 64): the jack's insulating collar, light grey, with the metal socket ring and its
dark hole in the middle. The picture lies over the whole face disk; the jack's body colour tints it.

Run it from this folder after changing it: python3 jackface.py
"""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import bmp  # noqa: E402

SIZE = 64
COLLAR = (220, 220, 220)
RING = (150, 150, 150)
HOLE = (30, 30, 30)


def colour_at(x, y):
    r = math.hypot(x + 0.5 - SIZE / 2, y + 0.5 - SIZE / 2)
    if r < 7:
        return HOLE
    if r < 13:
        return RING
    return COLLAR


def main():
    rows = [[colour_at(x, y) for x in range(SIZE)] for y in range(SIZE)]
    bmp.write_24_bit(str(Path(__file__).resolve().parent / "jackface.bmp"), rows)


if __name__ == "__main__":
    main()
