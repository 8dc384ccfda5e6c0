#!/usr/bin/env python3
"""Draws the directional valve's catalogue picture: a 24 x 24, 16-colour bitmap of the valve body on
its plate with its hand lever and its four ports. Run: catalogue.py <file.bmp>"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import bmp  # noqa: E402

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


if __name__ == "__main__":
    bmp.write_16_colour(sys.argv[1], bmp.paint(SIZE, WHITE, SHAPES))
