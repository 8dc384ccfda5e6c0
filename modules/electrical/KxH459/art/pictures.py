#!/usr/bin/env python3
"""Draws the DC power supply's pictures:

KxH459_panel.bmp (256 x 256, 24 bits): the top of the housing. The housing's face shows the left
210 columns (texture width 0.8203125), the supply's x to the right and its y up the picture, about
1.56 pixels a millimetre; the panel blends the picture into its grey, so white prints white and black
leaves the grey. "POWER" and the rocker's "I" (the half pressed down while on) and "O" (off) stand
by the switch, a red "+" and a white "-" under their jacks, "DC POWER SUPPLY" along the front.
KxH459_catalogue.bmp (24 x 24, 16 colours): the housing with the red rocker and the two jacks.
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
RED = (255, 40, 40)
GREY = (120, 120, 120)


def at(x, y):
    """The picture point of the supply's point (x, y) on the housing's top."""
    return (x + 68) * 210 / 135, (y + 82) * SIZE / 164


def panel():
    picture = bmp.Picture(SIZE, SIZE, (0, 0, 0))
    plus, minus = at(-20, 12), at(20, 12)
    picture.text("+", plus[0], plus[1] - 26, 3, RED)
    picture.text("-", minus[0], minus[1] - 26, 3, WHITE)
    rocker = at(-6.5, 48)
    picture.text("POWER", rocker[0], rocker[1] + 44, 2, WHITE)
    picture.text("I", rocker[0] + 26, rocker[1] + 12, 2, WHITE)
    picture.text("O", rocker[0] + 26, rocker[1] - 14, 2, WHITE)
    front = at(0, -55)
    picture.text("DC POWER", front[0], front[1] + 12, 2, WHITE)
    picture.text("SUPPLY", front[0], front[1] - 12, 2, WHITE)
    picture.box(4, 4, 206, 7, GREY)
    return picture


def catalogue():
    # Palette indices: 7 light grey, 8 grey, 0 black, 9 red, 15 white.
    return bmp.paint(24, 15, [
        (8, 2, 3, 22, 21), (7, 3, 4, 21, 20),
        (9, 10, 5, 14, 10),
        (9, 5, 12, 9, 16), (0, 15, 12, 19, 16),
    ])


def main():
    panel().save(str(HERE / "KxH459_panel.bmp"))
    bmp.write_16_colour(str(HERE / "KxH459_catalogue.bmp"), catalogue())
    jackface.write(HERE / "jackface.bmp")


if __name__ == "__main__":
    main()
