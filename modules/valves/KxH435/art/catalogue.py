#!/usr/bin/env python3
"""Draws the sequence valve's catalogue picture: a 24 x 24, 16-colour bitmap of the valve block on its
bracket with its long adjusting knob, the S and D ports on its sides and P at its end.
Run: catalogue.py <file.bmp>"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import bmp  # noqa: E402

SILVER, GREY, RED, WHITE = 7, 8, 9, 15
SIZE = 24

# (colour, left, top, right, bottom), painted in order.
SHAPES = [
    (SILVER, 3, 20, 21, 22),  # bracket
    (GREY, 6, 6, 19, 19),     # valve block
    (SILVER, 7, 7, 18, 18),
    (GREY, 0, 10, 6, 15),     # knob
    (RED, 10, 2, 14, 6),      # S
    (RED, 10, 19, 14, 23),    # D
    (RED, 19, 11, 23, 14),    # P
]


if __name__ == "__main__":
    bmp.write_16_colour(sys.argv[1], bmp.paint(SIZE, WHITE, SHAPES))
