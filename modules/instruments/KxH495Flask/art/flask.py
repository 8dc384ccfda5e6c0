#!/usr/bin/env python3
"""Draws the measuring flask's pictures as .bmp files:

KxH495Flask_graduations.bmp (512 x 256, 24 bits), the wall's graduations. The picture wraps once
round the wall: its width runs round the circumference, its height up the wall from the bottom
(bottom row) to the 142 mm top (top row). It is twice as wide as high so that both scales, their
figures and their units lie within a quarter turn of the column the meter view faces: on a picture
as wide as high the gallon figures wrapped round the wall's side, where ".14" read "l4". The wall's radius is 35.5 mm, so v ml stand
v x 1000 / (pi x 35.5 x 35.5) mm high. The side the meter view faces carries both scales: the
millilitres, a tick every 50 and a number every 100 up to 500, and the US gallons, .02 to .14.

KxH495Flask_catalogue.bmp (24 x 24, 16 colours), the catalogue picture: the flask on its stand.

Run it from this folder after changing it: python3 flask.py
"""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import bmp  # noqa: E402

SIZE = 256
WIDTH = 2 * SIZE
WALL = 142.0
AREA = math.pi * 35.5 * 35.5
LITRES_PER_GALLON = 3.785411784

CLEAR = (225, 235, 245)
INK = (0, 0, 20)
# Round the wall: the column the meter view faces.
FRONT = 380


def height_of(millilitres):
    return int(round(millilitres * 1000.0 / AREA / WALL * (SIZE - 1)))


def graduations():
    """Both scales face the meter view, which looks at the column FRONT from the side of the flask
    clear of its stand: the millilitres on the right of their ticks, the gallons on the left of
    theirs. The half of the wall behind them is left clear, so nothing shows through mirrored."""
    picture = bmp.Picture(WIDTH, SIZE, CLEAR)
    for ml in range(50, 551, 50):
        y = height_of(ml)
        major = ml % 100 == 0
        picture.box(FRONT - 12 if major else FRONT - 6, y - 1, FRONT + 8, y + 2, INK)
        if major:
            picture.text(str(ml), FRONT + 28, y, 2, INK)
    picture.text("ML", FRONT + 28, 12, 2, INK)
    for hundredths in range(2, 15, 2):
        litres = hundredths / 100.0 * LITRES_PER_GALLON
        y = height_of(litres * 1000.0)
        picture.box(FRONT - 24, y - 1, FRONT - 14, y + 2, INK)
        picture.text("." + str(hundredths).rjust(2, "0"), FRONT - 40, y, 2, INK)
    picture.text("GAL", FRONT - 40, 12, 2, INK)
    return picture


BLACK, SILVER, GREY, BLUE, WHITE = 0, 7, 8, 12, 15
CATALOGUE = [
    (SILVER, 7, 3, 17, 21),   # wall
    (BLUE, 8, 12, 16, 21),    # oil
    (GREY, 10, 1, 14, 3),     # top
    (BLACK, 4, 21, 20, 23),   # stand
]


if __name__ == "__main__":
    here = Path(__file__).resolve().parent
    graduations().save(here / "KxH495Flask_graduations.bmp")
    bmp.write_16_colour(here / "KxH495Flask_catalogue.bmp", bmp.paint(24, WHITE, CATALOGUE))
