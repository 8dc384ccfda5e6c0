#!/usr/bin/env python3
"""Draws the pilot-lamp station's pictures:

KxH474_panel.bmp (256 x 256, 24 bits): the panel's top (modules/art/station.py) with the lamps'
numbers beside them, "2" by the upper lamp and "1" by the lower, each lamp joined to its pair of
jacks.
KxH474_catalogue.bmp (24 x 24, 16 colours): the station with its two amber lamps.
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
    station.label(picture, "2", -21, station.UPPER[1])
    station.label(picture, "1", -21, station.LOWER[1])
    return picture


def catalogue():
    # Palette indices: 8 grey, 7 light grey, 3 olive, 11 yellow, 15 white.
    return bmp.paint(24, 15, [
        (8, 6, 1, 18, 23), (7, 7, 2, 17, 22),
        (3, 9, 4, 15, 10), (11, 10, 5, 14, 9),
        (3, 9, 13, 15, 19), (11, 10, 14, 14, 18),
    ])


def main():
    panel().save(str(HERE / "KxH474_panel.bmp"))
    bmp.write_16_colour(str(HERE / "KxH474_catalogue.bmp"), catalogue())
    jackface.write(HERE / "jackface.bmp")


if __name__ == "__main__":
    main()
