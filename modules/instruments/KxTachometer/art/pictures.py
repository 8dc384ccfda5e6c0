#!/usr/bin/env python3
"""Draws the tachometer's pictures as 24-bit .bmp files. The readout builds its display from them,
copying each whole rectangle onto the background, so every glyph is drawn on the display's colour:

background.bmp (64 x 32), the empty liquid-crystal display with a dark rim.
digit0.bmp .. digit9.bmp (8 x 15), seven-segment digits.
point.bmp (2 x 15), the decimal point at the foot of its column.
overflow.bmp (8 x 15), the middle segment alone: a dash, shown for a speed the display cannot show.
unit.bmp (23 x 5), the letters r/min.
positive.bmp, negative.bmp (13 x 11), a turning arrow, anticlockwise and mirrored.
KxTachometer_catalogue.bmp (24 x 24), the catalogue picture: the grey instrument with its display.

Run it from this folder after changing it: python3 pictures.py
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import bmp  # noqa: E402

LCD = (168, 190, 150)
INK = (25, 35, 25)
RIM = (60, 60, 60)
GREY = (150, 150, 150)
BACKGROUND = (192, 192, 192)

# Segments of an 8 x 15 digit as (left, bottom, right, top), right and top excluded.
SEGMENTS = {
    "a": (1, 13, 7, 15), "b": (6, 7, 8, 14), "c": (6, 1, 8, 8), "d": (1, 0, 7, 2),
    "e": (0, 1, 2, 8), "f": (0, 7, 2, 14), "g": (1, 6, 7, 9),
}
DIGITS = ["abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc", "abcdefg", "abcdfg"]

# The letters of r/min in 5 rows, top row first; one blank column between letters.
LETTERS = [
    ["...", "#.#", "##.", "#..", "#.."],
    ["....#", "...#.", "..#..", ".#...", "#...."],
    [".....", "##.#.", "#.#.#", "#.#.#", "#.#.#"],
    ["#", ".", "#", "#", "#"],
    ["....", "###.", "#..#", "#..#", "#..#"],
]
UNIT = [".".join(letter[row] for letter in LETTERS) + "." for row in range(5)]

# The turning arrow, top row first: a ring open at the upper right with its head there.
ARROW = [".....######..",
         "...##.......#",
         "..#.......###",
         ".#.........#.",
         "#............",
         "#............",
         "#............",
         ".#.........#.",
         "..#.......#..",
         "...##...##...",
         ".....###....."]


def glyph(width, height, cells):
    canvas = bmp.Canvas(width, height, LCD)
    for x, y in cells:
        canvas.put(x, y, INK)
    return canvas


def digit(segments):
    cells = set()
    for name in segments:
        left, bottom, right, top = SEGMENTS[name]
        cells |= {(x, y) for x in range(left, right) for y in range(bottom, top)}
    return glyph(8, 15, cells)


def pattern(rows):
    height = len(rows)
    return glyph(len(rows[0]), height,
                 {(x, height - 1 - y) for y, row in enumerate(rows) for x, c in enumerate(row) if c == "#"})


def background():
    canvas = bmp.Canvas(64, 32, RIM)
    canvas.box(1, 1, 63, 31, LCD)
    return canvas


def catalogue():
    canvas = bmp.Canvas(24, 24, BACKGROUND)
    canvas.box(2, 6, 22, 18, GREY)
    canvas.box(4, 9, 20, 16, LCD)
    canvas.box(10, 18, 14, 23, GREY)
    return canvas


if __name__ == "__main__":
    here = Path(__file__).resolve().parent
    background().save(here / "background.bmp")
    for n, segments in enumerate(DIGITS):
        digit(segments).save(here / f"digit{n}.bmp")
    glyph(2, 15, {(x, y) for x in range(2) for y in range(2)}).save(here / "point.bmp")
    digit("g").save(here / "overflow.bmp")
    pattern(UNIT).save(here / "unit.bmp")
    pattern(ARROW).save(here / "positive.bmp")
    pattern([row[::-1] for row in ARROW]).save(here / "negative.bmp")
    catalogue().save(here / "KxTachometer_catalogue.bmp")
