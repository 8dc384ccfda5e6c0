#!/usr/bin/env python3
"""Draws the magnetic proximity switch's pictures:

KxH480_panel.bmp (256 x 256, 24 bits): the face of the front panel. It shows the left 102 columns
(texture width 0.3984375) across the panel's 34 mm, the panel's 89 mm up the picture; the panel blends
the picture into its colour, so white prints white and black leaves the panel's colour. "NO", "C" and
"NC" stand under the output's jacks, a red "+" and a white "-" under the supply's, "MAG" between.
KxH480_catalogue.bmp (24 x 24, 16 colours): the switch's block with its five jacks.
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
SHOWN = 102
WHITE = (255, 255, 255)
RED = (255, 40, 40)


def panel():
    picture = bmp.Picture(SIZE, SIZE, (0, 0, 0))
    for text, x in (("NO", 18), ("C", 51), ("NC", 84)):
        picture.text(text, x, 200, 2, WHITE)
    picture.text("+", 34, 120, 3, RED)
    picture.text("-", 68, 120, 3, WHITE)
    picture.text("MAG", 51, 60, 2, WHITE)
    return picture


def catalogue():
    # Palette indices: 8 grey, 7 light grey, 0 black, 9 red.
    jacks = [(4, 5, 0), (10, 5, 8), (16, 5, 9), (7, 13, 9), (13, 13, 0)]
    return bmp.paint(24, 15, [(8, 3, 1, 21, 23), (7, 4, 2, 20, 22)] +
                     [(colour, x, y, x + 3, y + 3) for x, y, colour in jacks])


def main():
    panel().save(str(HERE / "KxH480_panel.bmp"))
    bmp.write_16_colour(str(HERE / "KxH480_catalogue.bmp"), catalogue())
    jackface.write(HERE / "jackface.bmp")


if __name__ == "__main__":
    main()
