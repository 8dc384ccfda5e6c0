#!/usr/bin/env python3
"""Draws the flow control valve's catalogue picture: a 24 x 24, 16-colour bitmap of the valve body
with its needle knob in front and a port at each end. Run: catalogue.py <file.bmp>"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import bmp  # noqa: E402

BLACK, SILVER, GREY, RED, BLUE, WHITE = 0, 7, 8, 9, 12, 15
SIZE = 24

# (colour, left, top, right, bottom), painted in order.
SHAPES = [
    (GREY, 3, 9, 21, 16),    # valve body
    (SILVER, 4, 10, 20, 15),
    (BLUE, 10, 15, 14, 22),  # needle knob
    (BLACK, 9, 22, 15, 23),
    (RED, 0, 11, 3, 14),     # inlet
    (RED, 21, 11, 24, 14),   # outlet
]


if __name__ == "__main__":
    bmp.write_16_colour(sys.argv[1], bmp.paint(SIZE, WHITE, SHAPES))
