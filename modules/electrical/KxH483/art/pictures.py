#!/usr/bin/env python3
"""Draws the photoelectric switch's pictures:

KxH483_panel.bmp (256 x 256, 24 bits): the top of the housing. It shows the left 224 columns
(texture width 0.875) across the housing; the housing blends the picture into its grey, so white
prints white and black leaves the grey. "NO", "C" and "NC" stand by the output's jacks, a red "+"
and a white "-" by the supply's, "PHOTO" across the middle.
KxH483_catalogue.bmp (24 x 24, 16 colours): the housing with its sensor head and jacks.
jackface.bmp: the face of the jacks (modules/art/jackface.py).

Run it from this folder after changing it: python3 pictures.py
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import bmp  # noqa: E402
import jackface  # noqa: E402

HERE = Path(__file__).resolve().parent
SIZE = 256
SHOWN = 224
WHITE = (255, 255, 255)
RED = (255, 40, 40)


def panel():
    picture = bmp.Picture(SIZE, SIZE, (0, 0, 0))
    for text, x in (("NO", 50), ("C", 112), ("NC", 174)):
        picture.text(text, x, 190, 2, WHITE)
    picture.text("+", 80, 60, 3, RED)
    picture.text("-", 144, 60, 3, WHITE)
    picture.text("PHOTO", 112, 125, 2, WHITE)
    return picture


def catalogue():
    # Palette indices: 8 grey, 7 light grey, 0 black, 9 red.
    jacks = [(4, 8, 0), (10, 8, 8), (16, 8, 9), (7, 15, 9), (13, 15, 0)]
    return bmp.paint(24, 15, [(8, 1, 4, 23, 20), (7, 2, 5, 22, 19), (0, 9, 20, 15, 23)] +
                     [(colour, x, y, x + 3, y + 3) for x, y, colour in jacks])


def main():
    panel().save(str(HERE / "KxH483_panel.bmp"))
    bmp.write_16_colour(str(HERE / "KxH483_catalogue.bmp"), catalogue())
    jackface.write(HERE / "jackface.bmp")


if __name__ == "__main__":
    main()
