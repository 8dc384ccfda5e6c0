#!/usr/bin/env python3
"""Draws the power unit's front panel, KxH414_panel.fpl: the plate around the power switch.

The picture is 256 x 256 pixels, 24 bits (R, G, B), rows bottom-up, after a header of four
little-endian int32 words (unused, bits per pixel, width, height). The panel shows only the left
172 columns (texture width 0.671875); column c lies c / 172 of the way across the 22.25 mm plate and
row r r / 256 of the way up its 36.75 mm. The switch's lever sits at the middle of the plate, about
110 rows up, and its 12 mm knob covers the middle 90 columns: "I" (on) is printed to its right above
the pivot, "O" (off) below it, "POWER" along the top.

Run it from this folder after changing it: python3 front_panel.py
"""
import struct
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import bmp  # noqa: E402

WIDTH = 256
HEIGHT = 256
SHOWN = 172

PLATE = (216, 216, 210)
INK = (20, 20, 20)
BORDER = (70, 70, 70)


def blank():
    return [[PLATE] * WIDTH for _ in range(HEIGHT)]


def fill(image, left, bottom, width, height, colour):
    for y in range(bottom, bottom + height):
        for x in range(left, left + width):
            image[y][x] = colour


def text(image, word, centre_x, bottom, scale):
    """Prints word with its baseline at row bottom, centred on column centre_x."""
    gap = scale
    width = sum(len(bmp.GLYPHS[c][0]) * scale for c in word) + gap * (len(word) - 1)
    x = centre_x - width // 2
    for c in word:
        rows = bmp.GLYPHS[c]
        for i, row in enumerate(rows):
            y = bottom + (len(rows) - 1 - i) * scale
            for j, cell in enumerate(row):
                if cell == "#":
                    fill(image, x + j * scale, y, scale, scale, INK)
        x += len(rows[0]) * scale + gap


def draw():
    image = blank()
    frame = 4
    fill(image, 0, 0, SHOWN, frame, BORDER)
    fill(image, 0, HEIGHT - frame, SHOWN, frame, BORDER)
    fill(image, 0, 0, frame, HEIGHT, BORDER)
    fill(image, SHOWN - frame, 0, frame, HEIGHT, BORDER)
    centre = SHOWN // 2
    text(image, "POWER", centre, 222, 3)
    text(image, "I", 152, 150, 4)
    text(image, "O", 152, 50, 4)
    return image


def main():
    image = draw()
    with open("KxH414_panel.fpl", "wb") as out:
        out.write(struct.pack("<4i", 0, 24, WIDTH, HEIGHT))
        for row in image:
            out.write(bytes(channel for pixel in row for channel in pixel))


if __name__ == "__main__":
    main()
