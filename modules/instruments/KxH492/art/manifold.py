#!/usr/bin/env python3
"""Draws the four-port manifold's pictures as .bmp files:

KxH492_cutaway.bmp (266 x 106, 24 bits), the background of the cut-away window: the block cut along
its axis and laid down, in steel, with the coupling's bore at the left end, the three side ports'
openings on top and the channel left light (the window fills the channel with the colour of its pressure). The
window draws the design's points at (-20, 0) from its corner, so a point (x, y) of the design lies at
the pixel (x - 20, y) here.

KxH492_catalogue.bmp (24 x 24, 16 colours), the catalogue picture: the upright block with its side ports and the coupling at its foot.

Run it from this folder after changing it: python3 manifold.py
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import bmp  # noqa: E402

WIDTH, HEIGHT = 266, 106
ORIGIN = (-20, 0)
# Rectangles of the design (left, top, right, bottom): the block, then what is cut out of it.
BLOCK = (52, 40, 243, 82)
OPENINGS = [(80, 36, 98, 56), (144, 36, 162, 56), (208, 36, 226, 56), (66, 56, 239, 76), (44, 57, 66, 75)]

BLACK, SILVER, GREY, RED, BLUE, WHITE = 0, 7, 8, 9, 4, 15
CATALOGUE = [
    (BLUE, 10, 1, 17, 16),   # block
    (BLACK, 17, 1, 18, 16),
    (RED, 6, 2, 10, 5),      # side ports
    (RED, 6, 7, 10, 10),
    (RED, 6, 12, 10, 15),
    (SILVER, 12, 16, 15, 20),  # stem
    (GREY, 10, 20, 17, 24),  # coupling
]


if __name__ == "__main__":
    here = Path(__file__).resolve().parent
    bmp.section(WIDTH, HEIGHT, ORIGIN, BLOCK, OPENINGS).save(here / "KxH492_cutaway.bmp")
    bmp.write_16_colour(here / "KxH492_catalogue.bmp", bmp.paint(24, WHITE, CATALOGUE))
