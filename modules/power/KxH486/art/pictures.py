#!/usr/bin/env python3
"""Draws the load device's pictures as 24-bit .bmp files:

The scale beside the spring, one picture for each unit system, 512 x 64 each. The slab shows the left
403 columns of the picture (texture width 0.787401556968689) over its 127 mm, 3.175 columns to the
millimetre. The device turns the slab round for the other unit system and sets it on the other side
of the spring (both times 33.5 mm along the device, so that the slab runs from -30 to 97 mm), and
shows that system's picture on it; each scale counts from where the coupling's red disc stands with no
rod pushing it (-27 mm), its ticks along the edge next to the spring:
- KxH486_scale_in.bmp, units other than 0: the inches, upright, column 0 at -30 mm, ticks rising
  from the picture's lower edge.
- KxH486_scale_mm.bmp, units 0: the millimetres, drawn turned half a turn, column 0 at 97 mm; the
  slab lies turned half a turn too, so they read upright.

KxH486_catalogue.bmp (24 x 24), the catalogue picture: the frame with its blocks, the spring between
them and the red disc of the coupling.

Run it from this folder after changing it: python3 pictures.py
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import bmp  # noqa: E402

PAPER = (236, 236, 226)
INK = (20, 20, 20)
RED = (180, 20, 20)
BLACK = (16, 16, 16)
STEEL = (150, 150, 156)
BLUE = (20, 70, 190)
BACKGROUND = (192, 192, 192)

WIDTH = 512
HEIGHT = 64
COLUMNS_PER_MM = 403.0 / 127.0
MM_PER_INCH = 25.4
# Where the disc stands at rest, in mm from the slab's end at column 0, in each placement.
REST_UPRIGHT = 3.0
REST_TURNED = 124.0
# The last column the slab shows, less a margin.
LAST_COLUMN = 400


def inches():
    """Upright, ticks rising from the picture's lower edge."""
    image = bmp.Picture(WIDTH, HEIGHT, PAPER)
    eighth = MM_PER_INCH / 8 * COLUMNS_PER_MM
    start = REST_UPRIGHT * COLUMNS_PER_MM
    i = 0
    while start + i * eighth <= LAST_COLUMN:
        x = start + i * eighth
        length = 24 if i % 8 == 0 else 16 if i % 4 == 0 else 8
        image.line(x, 0, x, length, 1.2, INK)
        if i % 8 == 0:
            image.text(str(i // 8), x, 38, 2, INK)
        i += 1
    image.text("IN", start + 4 * eighth, 38, 2, RED)
    image.save("KxH486_scale_in.bmp")


def millimetres():
    """Drawn upright on a strip, ticks hanging from its upper edge, then turned half a turn into the
    picture: the strip's column c becomes the picture's column WIDTH - 1 - c."""
    strip = bmp.Picture(WIDTH, HEIGHT, PAPER)
    zero = WIDTH - 1 - REST_TURNED * COLUMNS_PER_MM
    top = HEIGHT - 1
    mm = 0
    while zero + mm * COLUMNS_PER_MM <= WIDTH - 2:
        x = zero + mm * COLUMNS_PER_MM
        length = 20 if mm % 10 == 0 else 14 if mm % 5 == 0 else 8
        strip.line(x, top, x, top - length, 1.2, INK)
        if mm % 10 == 0:
            strip.text(str(mm), x, top - 28, 1, INK)
        mm += 1
    strip.text("MM", zero + 5 * COLUMNS_PER_MM, top - 46, 2, RED)
    image = bmp.Picture(WIDTH, HEIGHT, PAPER)
    for y in range(HEIGHT):
        for x in range(WIDTH):
            image.put(WIDTH - 1 - x, HEIGHT - 1 - y, strip.rows[y][x])
    image.save("KxH486_scale_mm.bmp")


def catalogue():
    size = 24
    image = bmp.Picture(size, size, BACKGROUND)
    image.box(1, 6, 5, 18, BLACK)
    image.box(19, 6, 23, 18, BLACK)
    image.box(5, 7, 19, 8, STEEL)
    image.box(5, 16, 19, 17, STEEL)
    for x in range(9, 19, 3):
        image.line(x, 9, x + 2, 15, 1.2, BLUE)
    image.box(7, 9, 9, 15, RED)
    image.box(5, 11, 7, 13, STEEL)
    image.save("KxH486_catalogue.bmp")


inches()
millimetres()
catalogue()
