#!/usr/bin/env python3
"""Draws the work bench's pictures as 24-bit .bmp files:

KxH411_top.bmp (256 x 256), the table top: a plain plate with a regular pattern of mounting holes,
one in the middle of each 50 mm cell of the placement grid (17 columns, 15 rows). The picture is
stretched over the whole top, 884 mm across (x) and 784 mm deep (y), its left edge at the top's left
edge and its bottom row at the front edge; the grid starts 7 mm in from the left and 9 mm in from
the front, so the holes lie where components snap to.

KxH411_catalogue.bmp (24 x 24), the catalogue picture: the table seen from the front.

Run it from this folder after changing it: python3 bench.py
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import bmp  # noqa: E402

TOP_WIDTH_MM = 884.0
TOP_DEPTH_MM = 784.0
GRID_LEFT_MM = 7.0
GRID_FRONT_MM = 9.0
CELL_MM = 50.0
COLUMNS = 17
ROWS = 15
HOLE_RADIUS_MM = 5.0
COUNTERSINK_RADIUS_MM = 8.0
# Samples per pixel along each axis, for smooth hole edges.
SAMPLES = 4

PLATE = (232, 232, 232)
COUNTERSINK = (150, 150, 150)
HOLE = (40, 40, 40)
BACKGROUND = (192, 192, 192)
TOP_BLUE = (80, 120, 220)
TOP_EDGE = (40, 60, 130)
LEG = (110, 110, 110)


def hole_centres():
    for column in range(COLUMNS):
        for row in range(ROWS):
            yield (GRID_LEFT_MM + (column + 0.5) * CELL_MM, GRID_FRONT_MM + (row + 0.5) * CELL_MM)


def shade(x_mm, y_mm, centres):
    """The colour of the plate at a point, in millimetres from its front left corner."""
    column = int((x_mm - GRID_LEFT_MM) // CELL_MM)
    row = int((y_mm - GRID_FRONT_MM) // CELL_MM)
    if 0 <= column < COLUMNS and 0 <= row < ROWS:
        cx, cy = centres[column * ROWS + row]
        distance2 = (x_mm - cx) ** 2 + (y_mm - cy) ** 2
        if distance2 <= HOLE_RADIUS_MM ** 2:
            return HOLE
        if distance2 <= COUNTERSINK_RADIUS_MM ** 2:
            return COUNTERSINK
    return PLATE


def top():
    size = 256
    centres = list(hole_centres())
    image = bmp.Canvas(size, size, PLATE)
    for py in range(size):
        for px in range(size):
            total = [0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x_mm = (px + (sx + 0.5) / SAMPLES) / size * TOP_WIDTH_MM
                    y_mm = (py + (sy + 0.5) / SAMPLES) / size * TOP_DEPTH_MM
                    colour = shade(x_mm, y_mm, centres)
                    for k in range(3):
                        total[k] += colour[k]
            image.put(px, py, tuple(int(round(t / SAMPLES ** 2)) for t in total))
    image.save("KxH411_top.bmp")


def catalogue():
    image = bmp.Canvas(24, 24, BACKGROUND)
    image.box(1, 15, 23, 19, TOP_BLUE)
    image.box(1, 15, 23, 16, TOP_EDGE)
    for x in range(3, 22, 3):
        image.put(x, 18, TOP_EDGE)
    for left in (3, 19):
        image.box(left, 2, left + 2, 15, LEG)
    image.box(1, 1, 23, 2, LEG)
    image.save("KxH411_catalogue.bmp")


top()
catalogue()
