#!/usr/bin/env python3
"""Draws the five-port manifold's pictures as .bmp files:

KxH489_cutaway.bmp (314 x 109, 24 bits), the background of the cut-away window: the block cut along
its row of ports, in steel, with the four openings on top, the channel and the side port's opening at
the bottom centre left light (the window fills the channel with the colour of its pressure). The
window draws the design's points at (4, -27) from its corner, so a point (x, y) of the design lies at
the pixel (x + 4, y - 27) here.

KxH489_catalogue.bmp (24 x 24, 16 colours), the catalogue picture: the block with its ports on top.

Run it from this folder after changing it: python3 manifold.py
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import bmp  # noqa: E402

WIDTH, HEIGHT = 314, 109
ORIGIN = (4, -27)
# Rectangles of the design (left, top, right, bottom): the block, then what is cut out of it.
BLOCK = (12, 55, 291, 113)
OPENINGS = [(35, 50, 54, 80), (106, 50, 125, 80), (177, 50, 196, 80), (248, 50, 267, 80),
            (20, 80, 283, 105), (142, 105, 161, 125)]

BLACK, SILVER, GREY, RED, BLUE, WHITE = 0, 7, 8, 9, 4, 15
CATALOGUE = [
    (BLUE, 2, 10, 22, 17),   # block
    (BLACK, 2, 17, 22, 18),
    (RED, 3, 6, 6, 10),      # ports on top
    (RED, 8, 6, 11, 10),
    (RED, 13, 6, 16, 10),
    (RED, 18, 6, 21, 10),
    (RED, 0, 12, 2, 15),     # side port
    (GREY, 1, 18, 23, 20),   # plate
]


if __name__ == "__main__":
    here = Path(__file__).resolve().parent
    bmp.section(WIDTH, HEIGHT, ORIGIN, BLOCK, OPENINGS).save(here / "KxH489_cutaway.bmp")
    bmp.write_16_colour(here / "KxH489_catalogue.bmp", bmp.paint(24, WHITE, CATALOGUE))
