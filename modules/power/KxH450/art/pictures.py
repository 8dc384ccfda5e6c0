#!/usr/bin/env python3
"""Draws the hydraulic motor's pictures as 24-bit .bmp files:

KxH450_flywheel.bmp (128 x 128), the flywheel's face. The picture is laid over the whole face disk:
its centre is the wheel's axis, its edge the wheel's rim. A steel face with five spoke windows, the
hub with its bore, a darker rim and a red mark near the rim, so that the wheel is seen to turn.

KxH450_catalogue.bmp (24 x 24), the catalogue picture: the blue motor body with its two ports on top
and the black flywheel in front.

Run it from this folder after changing it: python3 pictures.py
"""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import bmp  # noqa: E402

STEEL = (178, 180, 186)
RIM = (70, 70, 76)
WINDOW = (34, 34, 40)
HUB = (122, 122, 128)
BORE = (20, 20, 20)
MARK = (200, 30, 30)
BLACK = (16, 16, 16)
BLUE = (20, 70, 190)
BRASS = (190, 145, 40)
BACKGROUND = (192, 192, 192)

SPOKES = 5
# Half the angular width of a spoke window, degrees.
WINDOW_HALF_ANGLE = 22.0


def flywheel():
    size = 128
    c = size / 2.0
    image = bmp.Picture(size, size, RIM)
    image.disc(c, c, 56.0, STEEL)
    for y in range(size):
        for x in range(size):
            dx, dy = x + 0.5 - c, y + 0.5 - c
            r = math.hypot(dx, dy)
            if not 22.0 <= r <= 49.0:
                continue
            angle = math.degrees(math.atan2(dy, dx)) % (360.0 / SPOKES)
            if abs(angle - 180.0 / SPOKES) <= WINDOW_HALF_ANGLE:
                image.put(x, y, WINDOW)
    image.disc(c, c, 17.0, HUB)
    image.disc(c, c, 6.0, BORE)
    image.disc(c, c + 52.0, 4.5, MARK)
    image.save("KxH450_flywheel.bmp")


def catalogue():
    size = 24
    image = bmp.Picture(size, size, BACKGROUND)
    image.box(8, 4, 21, 17, BLUE)
    image.box(10, 17, 13, 21, BRASS)
    image.box(16, 17, 19, 21, BRASS)
    image.disc(9.0, 9.0, 7.5, BLACK)
    image.disc(9.0, 9.0, 5.5, STEEL)
    image.disc(9.0, 9.0, 1.5, BLACK)
    image.disc(9.0, 13.0, 1.2, MARK)
    image.save("KxH450_catalogue.bmp")


flywheel()
catalogue()
