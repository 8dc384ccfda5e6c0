#!/usr/bin/env python3
"""Draws the stopwatch's pictures as 24-bit .bmp files:

KxStopWatch_toolbar.bmp (16 x 15), the button of the main program's instruments toolbar and the
picture the stopwatch hands over for it.
KxStopWatch_icon.bmp (32 x 32), the window's icon and the About box's picture.

Both show the same watch: a round steel case with its crown and button on top, a white face, a
black hand at twelve minutes past and a red seconds hand. The background is the light grey of a
toolbar.

Run it from this folder after changing it: python3 stopwatch.py
"""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "modules" / "art"))
import bmp  # noqa: E402

BACKGROUND = (192, 192, 192)
STEEL = (96, 96, 104)
FACE = (250, 250, 246)
INK = (20, 20, 20)
RED = (200, 24, 24)


def watch(width, height):
    """The watch filling a width x height canvas; the case's centre sits below the crown."""
    canvas = bmp.Canvas(width, height, BACKGROUND)
    crown = max(2, height // 7)
    radius = (min(width, height - crown) - 1) / 2
    cx = (width - 1) / 2
    cy = radius
    for y in range(height):
        for x in range(width):
            d = math.hypot(x - cx, y - cy)
            if d <= radius - max(1, radius / 6):
                canvas.put(x, y, FACE)
            elif d <= radius:
                canvas.put(x, y, STEEL)
    # The crown on top, and the start button to its right.
    top = int(cy + radius)
    canvas.box(int(cx) - 1, top, int(cx) + 2, height, STEEL)
    button = int(cx + radius * 0.7)
    canvas.box(button, top - crown // 2, button + 2, top + 1, STEEL)

    def hand(angle, length, colour):
        for step in range(int(length * 4) + 1):
            r = step / 4
            canvas.put(round(cx + r * math.sin(angle)), round(cy + r * math.cos(angle)), colour)

    hand(math.radians(72), radius * 0.55, INK)
    hand(math.radians(210), radius * 0.75, RED)
    canvas.put(round(cx), round(cy), INK)
    return canvas


if __name__ == "__main__":
    here = Path(__file__).resolve().parent
    watch(16, 15).save(here / "KxStopWatch_toolbar.bmp")
    watch(32, 32).save(here / "KxStopWatch_icon.bmp")
