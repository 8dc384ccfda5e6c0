#!/usr/bin/env python3
"""Draws the relief valve's catalogue picture: a 24 x 24, 16-colour bitmap of the valve block with
its adjusting screw and its three ports. Run: catalogue.py <file.bmp>"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import bmp  # noqa: E402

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


if __name__ == "__main__":
    bmp.write_16_colour(sys.argv[1], bmp.paint(SIZE, WHITE, SHAPES))
