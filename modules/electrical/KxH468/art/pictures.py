#!/usr/bin/env python3
"""Draws the relay's pictures:

KxH468_panel.bmp (256 x 256, 24 bits): the top of the cover. It shows the left 186 columns (texture
width 0.7265625), the relay's x to the right and its y up the picture, about 2.58 pixels a
millimetre; the cover blends the picture into its grey, so white prints white and black leaves the
grey. Each jack has its name beside it or in front of it, never behind it, where the jack would hide
it from the front: "C" for the commons, "NC" and "NO" for the contacts, a red "+" and a white "-" for
the coil, with "COIL" under the coil's jacks and "RELAY" in the middle.
KxH468_catalogue.bmp (24 x 24, 16 colours): the cover with its jacks.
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
SHOWN = 186
WHITE = (255, 255, 255)
RED = (255, 40, 40)
GREY = (120, 120, 120)

# (text, x, y) in the relay's frame, beside the jack each names.
LABELS = [
    ("NO", -16, 16), ("C", -19, 0), ("NC", -16, -16),
    ("NO", 16, 16), ("C", 19, 0), ("NC", 16, -16),
    ("NO", -26, 32), ("C", 0, 24), ("NC", 26, 32),
    ("COIL", 0, -43), ("RELAY", 0, 0),
]


def at(x, y):
    """The picture point of the relay's point (x, y) on the cover's top."""
    return (x + 36) * SHOWN / 72, (y + 49.5) * SIZE / 99


def panel():
    picture = bmp.Picture(SIZE, SIZE, (0, 0, 0))
    for text, x, y in LABELS:
        picture.text(text, *at(x, y), 2, WHITE)
    picture.text("+", *at(-21, -32), 3, RED)
    picture.text("-", *at(21, -32), 3, WHITE)
    picture.box(0, 0, SHOWN, 3, GREY)
    picture.box(0, SIZE - 3, SHOWN, SIZE, GREY)
    return picture


def catalogue():
    # Palette indices: 8 grey, 7 light grey, 0 black, 9 red, 15 white.
    jacks = [(x, y, colour) for x, y, colour in (
        (3, 4, 0), (10, 4, 8), (17, 4, 9),
        (3, 10, 0), (17, 10, 0), (3, 13, 8), (17, 13, 8), (3, 16, 9), (17, 16, 9),
        (7, 19, 9), (13, 19, 0))]
    return bmp.paint(24, 15, [(8, 1, 1, 23, 23), (7, 2, 2, 22, 22)] +
                     [(colour, x, y, x + 3, y + 3) for x, y, colour in jacks])


def main():
    panel().save(str(HERE / "KxH468_panel.bmp"))
    bmp.write_16_colour(str(HERE / "KxH468_catalogue.bmp"), catalogue())
    jackface.write(HERE / "jackface.bmp")


if __name__ == "__main__":
    main()
