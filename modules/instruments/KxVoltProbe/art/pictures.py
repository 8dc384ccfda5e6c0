#!/usr/bin/env python3
"""Draws the voltage probe's pictures as 24-bit .bmp files:

KxVoltProbe_face.bmp (256 x 256), the printed front of the body: the letters V and C at the two
ends of the selector's quarter turn, V (voltage) at the upper left, C (continuity) at the upper right,
on black, which the body's blending leaves in the body's colour.

KxVoltProbe_pointer.bmp (64 x 64), the selector's face: a white pointer line from the middle to the
top edge on the knob's black.

KxVoltProbe_catalogue.bmp (24 x 24), the catalogue picture: the grey tester with its red LED and
its two jacks.

jackface.bmp, the face of the jacks (modules/art/jackface.py).

Run it from this folder after changing it: python3 pictures.py
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import bmp  # noqa: E402
import jackface  # noqa: E402

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREY = (170, 170, 170)
RED = (200, 30, 30)
DARK = (40, 40, 40)
BACKGROUND = (192, 192, 192)


# The body's face shows only the picture's first tenth across (its texture-coordinate width, 0.1),
# stretched over the face's width, and the whole height up the face: the letters are drawn narrow and
# tall there, so that they show in proportion. Across: V's column and C's, either side of the
# selector; up: just above the selector's quarter turn.
FACE_COLUMNS = {"V": 2, "C": 18}
FACE_ROW = 142
FACE_ROW_HEIGHT = 4


def face():
    picture = bmp.Picture(256, 256, BLACK)
    for letter, left in FACE_COLUMNS.items():
        rows = bmp.GLYPHS[letter]
        for i, row in enumerate(rows):
            bottom = FACE_ROW + (len(rows) - 1 - i) * FACE_ROW_HEIGHT
            for j, cell in enumerate(row):
                if cell == "#":
                    picture.box(left + j, bottom, left + j + 1, bottom + FACE_ROW_HEIGHT, WHITE)
    return picture


def pointer():
    picture = bmp.Picture(64, 64, BLACK)
    picture.line(32, 32, 32, 62, 5, WHITE)
    return picture


def catalogue():
    picture = bmp.Picture(24, 24, BACKGROUND)
    picture.box(6, 1, 18, 23, GREY)
    picture.disc(12, 18, 2.5, RED)
    picture.disc(12, 11, 3, DARK)
    picture.box(8, 3, 11, 6, DARK)
    picture.box(13, 3, 16, 6, DARK)
    return picture


if __name__ == "__main__":
    here = Path(__file__).resolve().parent
    face().save(here / "KxVoltProbe_face.bmp")
    pointer().save(here / "KxVoltProbe_pointer.bmp")
    catalogue().save(here / "KxVoltProbe_catalogue.bmp")
    jackface.write(here / "jackface.bmp")
