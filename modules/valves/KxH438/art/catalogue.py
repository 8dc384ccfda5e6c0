#!/usr/bin/env python3
"""Draws the pressure-compensated flow control valve's catalogue picture: a 24 x 24, 16-colour bitmap
of the long valve body on its bracket, the adjusting knob at the inlet's end and a port at each end.
Run: catalogue.py <file.bmp>"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import bmp  # noqa: E402

BLACK, SILVER, GREY, RED, BLUE, WHITE = 0, 7, 8, 9, 12, 15
SIZE = 24

# (colour, left, top, right, bottom), painted in order.
SHAPES = [
    (SILVER, 2, 18, 22, 20),  # bracket
    (GREY, 3, 9, 21, 17),     # valve body
    (SILVER, 4, 10, 20, 16),
    (BLUE, 5, 4, 9, 9),       # knob
    (BLACK, 4, 3, 10, 4),
    (RED, 0, 11, 3, 14),      # inlet
    (RED, 21, 11, 24, 14),    # outlet
]


if __name__ == "__main__":
    bmp.write_16_colour(sys.argv[1], bmp.paint(SIZE, WHITE, SHAPES))
