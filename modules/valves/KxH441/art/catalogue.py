#!/usr/bin/env python3
"""Draws the check valve's catalogue picture: a 24 x 24, 16-colour bitmap of the valve block with a
port at each end and the arrow of its one way. Run: catalogue.py <file.bmp>"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import bmp  # noqa: E402

BLACK, SILVER, GREY, RED, WHITE = 0, 7, 8, 9, 15
SIZE = 24

# (colour, left, top, right, bottom), painted in order.
SHAPES = [
    (GREY, 3, 8, 21, 16),    # valve block
    (SILVER, 4, 9, 20, 15),
    (BLACK, 7, 11, 15, 13),  # the arrow's shaft
    (BLACK, 15, 10, 16, 14),  # and head
    (BLACK, 16, 11, 17, 13),
    (RED, 0, 10, 3, 14),     # inlet
    (RED, 21, 10, 24, 14),   # outlet
]


if __name__ == "__main__":
    bmp.write_16_colour(sys.argv[1], bmp.paint(SIZE, WHITE, SHAPES))
