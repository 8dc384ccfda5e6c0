#!/usr/bin/env python3
"""Draws the power unit's catalogue picture: a 24 x 24, 16-colour bitmap of the unit in its lifting frame,
with its tank, motor, front panel and the P and T ports. Silver is left out: the equipment bar shows
through it. Run: catalogue.py <file.bmp>"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import bmp  # noqa: E402

BLACK, MAROON, OLIVE, GREY, RED, YELLOW, BLUE, WHITE = 0, 1, 3, 8, 9, 11, 12, 15
SIZE = 24

# (colour, left, top, right, bottom), painted in order, bottom row last.
SHAPES = [
    (GREY, 2, 1, 22, 3),      # lifting frame: top bar
    (GREY, 2, 1, 4, 18),      # and its two uprights
    (GREY, 20, 1, 22, 18),
    (YELLOW, 11, 3, 13, 5),   # lifting eye
    (WHITE, 6, 6, 11, 13),    # front panel
    (RED, 8, 8, 10, 10),      # pilot lamp
    (BLACK, 7, 11, 10, 12),   # power switch
    (OLIVE, 12, 5, 18, 13),   # motor
    (MAROON, 12, 12, 18, 13),
    (BLACK, 5, 13, 19, 18),   # tank
    (GREY, 1, 18, 23, 23),    # base
    (BLACK, 1, 22, 23, 23),
    (RED, 7, 15, 9, 17),      # P port
    (BLUE, 15, 15, 17, 17),   # T port
]


if __name__ == "__main__":
    bmp.write_16_colour(sys.argv[1], bmp.paint(SIZE, WHITE, SHAPES))
