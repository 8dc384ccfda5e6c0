#!/usr/bin/env python3
"""Draws the time-delay relay/counter's pictures:

KxH471_panel.bmp (256 x 256, 24 bits): the housing's front. It shows the device's x to the right and
its y up the picture over the whole front box (119 x 119 units about the device's middle); the housing blends
the picture into its grey, so white prints white and black leaves the grey. Each jack has its name
beside it: "-" and "+" for the supply, "R" and "C" for Reset and Control, "C", "NC" and "NO" for the
two contact sets.
KxH471_catalogue.bmp (24 x 24, 16 colours): the housing with its display and jacks.
face.bmp (128 x 64, 24 bits): the display's blank face, a grey-green liquid-crystal window.
digit0.bmp to digit9.bmp, overflow.bmp (16 x 30): seven-segment digits in the window's colours, and
three bars for a value the digits cannot show.
point.bmp (4 x 30): the decimal point.
word_on.bmp, word_off.bmp (16 x 30): the output words ON and OFF.
common_nc.bmp, common_no.bmp (30 x 30): the contact symbols, the common's blade on its NC or its NO
contact.
jackface.bmp: the face of the jacks (modules/art/jackface.py).

The sprites are copied whole into the face, so their ground is the face's. Run it from this folder
after changing it: python3 pictures.py
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import bmp  # noqa: E402
import jackface  # noqa: E402

HERE = Path(__file__).resolve().parent
GROUND = (168, 196, 160)
INK = (24, 32, 24)
WHITE = (255, 255, 255)
RED = (255, 40, 40)

# Segments of a 16 x 30 digit as (left, bottom, right, top), x right and y up.
SEGMENTS = {
    "a": (3, 25, 13, 28), "b": (11, 15, 14, 27), "c": (11, 3, 14, 15), "d": (3, 1, 13, 4),
    "e": (2, 3, 5, 15), "f": (2, 15, 5, 27), "g": (3, 13, 13, 16),
}
DIGITS = ["abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg"]

# Narrow 4 x 7 letters for the output words, top row first.
LETTERS = {
    "O": [".##.", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."],
    "N": ["#..#", "##.#", "##.#", "#.##", "#.##", "#..#", "#..#"],
    "F": ["####", "#...", "#...", "###.", "#...", "#...", "#..."],
}


def sprite(width, height):
    return bmp.Canvas(width, height, GROUND)


def digit(segments):
    picture = sprite(16, 30)
    for name in segments:
        picture.box(*SEGMENTS[name], INK)
    return picture


def overflow():
    picture = sprite(16, 30)
    for name in "adg":
        picture.box(*SEGMENTS[name], INK)
    return picture


def point():
    picture = sprite(4, 30)
    picture.box(0, 1, 4, 5, INK)
    return picture


def word(text):
    """The letters 4 pixels wide with a gap of 1, each row 3 pixels tall, centred."""
    picture = sprite(16, 30)
    x = (16 - (5 * len(text) - 1)) // 2
    for letter in text:
        for i, row in enumerate(LETTERS[letter]):
            y = 25 - 3 * i
            for j, cell in enumerate(row):
                if cell == "#":
                    picture.box(x + j, y - 3, x + j + 1, y, INK)
        x += 5
    return picture


def contact(on_no):
    """The common below, NC at the upper left, NO at the upper right; the blade joins the common to
    one of them."""
    picture = bmp.Picture(30, 30, GROUND)
    common, nc, no = (15, 4), (5, 25), (25, 25)
    for x, y in (common, nc, no):
        picture.disc(x, y, 2.5, INK)
    end = no if on_no else nc
    picture.line(common[0], common[1], end[0], end[1] - 3, 2, INK)
    return picture


def face():
    picture = bmp.Picture(128, 64, GROUND)
    picture.box(0, 0, 128, 2, INK)
    picture.box(0, 62, 128, 64, INK)
    picture.box(0, 0, 2, 64, INK)
    picture.box(126, 0, 128, 64, INK)
    picture.text("TIMER COUNTER", 64, 14, 1, INK)
    return picture


def at(x, y):
    """The picture point of the device's point (x, y) on the front box."""
    return (x + 59.5) * 256 / 119, (y + 59.5) * 256 / 119


def panel():
    picture = bmp.Picture(256, 256, (0, 0, 0))
    labels = [("-", 12, -51), ("+", -12, -51), ("R", -12, 51), ("C", 12, 51),
              ("C", 52, -2), ("NC", 52, -18), ("NO", 52, 14),
              ("C", -52, -2), ("NC", -52, -18), ("NO", -52, 14)]
    for text, x, y in labels:
        picture.text(text, *at(x, y), 2, RED if text == "+" else WHITE)
    picture.text("H471", *at(0, -30), 2, WHITE)
    return picture


def catalogue():
    # Palette indices: 8 grey, 7 light grey, 0 black, 10 green, 9 red, 15 white.
    jacks = [(x, y, colour) for x, y, colour in (
        (4, 8, 8), (4, 12, 9), (4, 16, 0), (17, 8, 8), (17, 12, 9), (17, 16, 0),
        (8, 19, 0), (13, 19, 9), (8, 3, 0), (13, 3, 0))]
    return bmp.paint(24, 15, [(8, 1, 1, 23, 23), (7, 2, 2, 22, 22), (0, 7, 7, 17, 17), (10, 8, 9, 16, 14)] +
                     [(colour, x, y, x + 3, y + 3) for x, y, colour in jacks])


def main():
    for number, segments in enumerate(DIGITS):
        digit(segments).save(str(HERE / f"digit{number}.bmp"))
    overflow().save(str(HERE / "overflow.bmp"))
    point().save(str(HERE / "point.bmp"))
    word("ON").save(str(HERE / "word_on.bmp"))
    word("OFF").save(str(HERE / "word_off.bmp"))
    contact(False).save(str(HERE / "common_nc.bmp"))
    contact(True).save(str(HERE / "common_no.bmp"))
    face().save(str(HERE / "face.bmp"))
    panel().save(str(HERE / "KxH471_panel.bmp"))
    bmp.write_16_colour(str(HERE / "KxH471_catalogue.bmp"), catalogue())
    jackface.write(HERE / "jackface.bmp")


if __name__ == "__main__":
    main()
