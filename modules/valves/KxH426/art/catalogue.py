#!/usr/bin/env python3
"""Draws the pressure reducing valve's catalogue picture: a 24 x 24, 16-colour bitmap of the valve
block on its bracket with its adjusting knob, the P and T ports on its sides and R at its end.
Run: catalogue.py <file.bmp>"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import bmp  # noqa: E402

BLACK, SILVER, GREY, RED, BLUE, WHITE = 0, 7, 8, 9, 12, 15
SIZE = 24

# (colour, left, top, right, bottom), painted in order.
SHAPES = [
    (SILVER, 3, 20, 21, 22),  # bracket
    (GREY, 5, 6, 19, 19),     # valve block
    (SILVER, 6, 7, 18, 18),
    (BLUE, 2, 10, 5, 15),     # knob
    (BLACK, 1, 9, 2, 16),
    (RED, 10, 2, 14, 6),      # P
    (RED, 10, 19, 14, 23),    # T
    (RED, 19, 11, 23, 14),    # R
]


if __name__ == "__main__":
    bmp.write_16_colour(sys.argv[1], bmp.paint(SIZE, WHITE, SHAPES))
