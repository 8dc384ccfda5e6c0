#!/usr/bin/env python3
"""Draws the pushbutton station's pictures:

KxH462_panel.bmp (256 x 256, 24 bits): the panel's top (modules/art/station.py) with "NO" beside the
upper, black button and "NC" beside the lower, red one, each joined to its pair of jacks.
KxH462_catalogue.bmp (24 x 24, 16 colours): the station with its black and its red button.
jackface.bmp: the face of the jacks (modules/art/jackface.py).

Run it from this folder after changing it: python3 pictures.py
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import bmp  # noqa: E402
import jackface  # noqa: E402
import station  # noqa: E402

HERE = Path(__file__).resolve().parent


def panel():
    picture = station.panel()
    station.label(picture, "NO", -21, station.UPPER[1])
    station.label(picture, "NC", -21, station.LOWER[1])
    return picture


def catalogue():
    # Palette indices: 8 grey, 7 light grey, 0 black, 9 red, 15 white.
    return bmp.paint(24, 15, [
        (8, 6, 1, 18, 23), (7, 7, 2, 17, 22),
        (0, 9, 4, 15, 10), (9, 9, 13, 15, 19),
    ])


def main():
    panel().save(str(HERE / "KxH462_panel.bmp"))
    bmp.write_16_colour(str(HERE / "KxH462_catalogue.bmp"), catalogue())
    jackface.write(HERE / "jackface.bmp")


if __name__ == "__main__":
    main()
