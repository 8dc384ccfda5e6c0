#!/usr/bin/env python3
"""Draws the pressure switch's pictures:

KxH477_catalogue.bmp (24 x 24, 16 colours): the block with its port, the knob and the housing with
its three jacks.
KxH477_housing.bmp (256 x 256, 24 bits): the top of the snap switch's housing, blended into its
colour (white prints white, black leaves the colour): the jacks' names "NC", "C" and "NO" beside
them and "PRESSURE SWITCH" along the top.
KxH477_cutaway.bmp (300 x 160, 24 bits): the cut-away view's background, the switch cut along its
axis: the body with the port's bore, the chamber, the piston's and the spring's bores and the
adjusting screw's thread, and above it the snap switch's box with its NC and NO contacts and the
names of the parts. The moving parts are drawn over it by the view.
jackface.bmp: the face of the jacks (modules/art/jackface.py).

Run it from this folder after changing it: python3 pictures.py
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import bmp  # noqa: E402
import jackface  # noqa: E402

HERE = Path(__file__).resolve().parent
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
BODY = (150, 150, 160)
BORE = (235, 235, 235)
BOX = (70, 70, 90)
CONTACT = (200, 120, 60)
WIDTH, HEIGHT = 300, 160


def housing():
    picture = bmp.Picture(256, 256, BLACK)
    # The jacks stand on the housing's top along its length; their names beside them.
    for text, y in (("NC", 60), ("C", 128), ("NO", 196)):
        picture.text(text, 200, y, 4, WHITE)
    picture.text("PRESSURE", 80, 150, 3, WHITE)
    picture.text("SWITCH", 80, 110, 3, WHITE)
    return picture


def cutaway():
    picture = bmp.Picture(WIDTH, HEIGHT, WHITE)

    def box(left, top, right, bottom, colour):
        """A rectangle in the view's pixels, y down, right and bottom outside."""
        picture.box(left, HEIGHT - bottom, right, HEIGHT - top, colour)

    def text(word, x, y, colour=BLACK):
        picture.text(word, x, HEIGHT - y, 1, colour)

    box(0, 76, 260, 122, BODY)
    box(0, 88, 40, 108, BORE)      # the coupling's bore
    box(40, 88, 130, 108, BORE)    # the chamber behind it
    box(128, 82, 200, 114, BORE)   # the piston's and the spring's bore
    box(195, 88, 260, 106, BORE)   # the adjusting screw's thread
    box(140, 6, 270, 62, BOX)      # the snap switch's box
    box(146, 12, 264, 56, WHITE)
    box(148, 56, 158, 62, BORE)    # the plunger's guide
    box(218, 18, 236, 24, CONTACT) # NC contact
    box(218, 50, 236, 56, CONTACT) # NO contact
    box(154, 36, 166, 44, BOX)     # the blade's pivot, the common
    text("NC", 250, 21)
    text("NO", 250, 53)
    text("C", 160, 28)
    text("P", 8, 132)
    text("SET", 220, 132)
    return picture


def catalogue():
    # Palette indices: 8 grey, 7 light grey, 0 black, 9 red, 11 yellow, 12 blue, 15 white.
    return bmp.paint(24, 15, [
        (8, 1, 6, 8, 20),      # the block
        (11, 3, 2, 6, 6),      # the port
        (12, 8, 10, 12, 16),   # the knob
        (7, 12, 4, 23, 22),    # the housing
        (9, 16, 6, 19, 9), (8, 16, 11, 19, 14), (0, 16, 16, 19, 19),
    ])


def main():
    housing().save(str(HERE / "KxH477_housing.bmp"))
    cutaway().save(str(HERE / "KxH477_cutaway.bmp"))
    bmp.write_16_colour(str(HERE / "KxH477_catalogue.bmp"), catalogue())
    jackface.write(HERE / "jackface.bmp")


if __name__ == "__main__":
    main()
