#!/usr/bin/env python3
"""Draws the limit switch assembly's pictures:

KxH465_left.bmp and KxH465_right.bmp (256 x 256, 24 bits): the plates of the left and right units,
the plate's x to the right and its y up the picture. Each names its three jacks under them, "NO",
"C" and "NC" from the left, and its contact, "A" on the left unit and "B" on the right one. The
plate blends the picture into its grey: white prints white, black leaves the grey.
KxH465_catalogue.bmp (24 x 24, 16 colours): the two units on their base with their rollers.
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
WHITE = (255, 255, 255)


def at(x, y):
    """The picture point of the plate's point (x, y): the plate spans x -24..24 and y -50..37."""
    return (x + 24) * SIZE / 48, (y + 50) * SIZE / 87


def plate(letter):
    picture = bmp.Picture(SIZE, SIZE, (0, 0, 0))
    for text, x in (("NO", -15), ("C", 0), ("NC", 15)):
        picture.text(text, *at(x, -14), 2, WHITE)
    picture.text(letter, *at(0, -35), 4, WHITE)
    return picture


def catalogue():
    # Palette indices: 7 light grey, 8 grey, 0 black, 9 red, 15 white.
    return bmp.paint(24, 15, [(8, 1, 14, 23, 22), (7, 2, 4, 10, 14), (7, 14, 4, 22, 14),
                              (0, 4, 2, 8, 5), (0, 16, 2, 20, 5), (9, 3, 7, 5, 9), (9, 19, 7, 21, 9)])


def main():
    plate("A").save(str(HERE / "KxH465_left.bmp"))
    plate("B").save(str(HERE / "KxH465_right.bmp"))
    bmp.write_16_colour(str(HERE / "KxH465_catalogue.bmp"), catalogue())
    jackface.write(HERE / "jackface.bmp")


if __name__ == "__main__":
    main()
