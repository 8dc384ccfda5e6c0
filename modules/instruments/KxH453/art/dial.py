#!/usr/bin/env python3
"""Draws the pressure gauge's pictures as 24-bit .bmp files:

KxH453_dial.bmp (256 x 256), the dial face. The picture covers the whole face: its centre is the
dial's centre and its edge the face's rim. The needle turns clockwise from 30 degrees right of
straight down (0 psi) to 30 degrees left of it (1000 psi), so value v lies at the angle
a = 30 + 0.3 v, in the direction (-sin a, -cos a) with y up. The psi scale runs outside, the bar
scale (1 bar = 14.5038 psi) inside, in red.

KxH453_catalogue.bmp (24 x 24), the catalogue picture: the dial seen from the front.

Run it from this folder after changing it: python3 dial.py
"""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import bmp  # noqa: E402

PSI_PER_BAR = 14.5038

WHITE = (250, 250, 246)
INK = (20, 20, 20)
RED = (190, 20, 20)
RIM = (90, 90, 90)
STEEL = (170, 170, 170)
BACKGROUND = (192, 192, 192)


def direction(psi):
    a = math.radians(30.0 + 0.3 * psi)
    return -math.sin(a), -math.cos(a)


def dial():
    size = 256
    c = size / 2.0
    image = bmp.Picture(size, size, BACKGROUND)
    image.disc(c, c, 127.5, RIM)
    image.disc(c, c, 123.0, WHITE)
    for psi in range(0, 1001, 20):
        dx, dy = direction(psi)
        major = psi % 100 == 0
        inner = 102.0 if major else 109.0
        image.line(c + dx * inner, c + dy * inner, c + dx * 118.0, c + dy * 118.0, 3.0 if major else 1.5, INK)
        if psi % 200 == 0:
            image.text(str(psi), c + dx * 82.0, c + dy * 82.0, 2, INK)
    bar = 0
    while bar * PSI_PER_BAR <= 1000.0:
        dx, dy = direction(bar * PSI_PER_BAR)
        major = bar % 10 == 0
        inner = 44.0 if major else 49.0
        image.line(c + dx * inner, c + dy * inner, c + dx * 54.0, c + dy * 54.0, 2.0 if major else 1.0, RED)
        if major:
            image.text(str(bar), c + dx * 34.0, c + dy * 34.0, 1, RED)
        bar += 5
    image.text("PSI", c, c + 66.0, 2, INK)
    image.text("BAR", c, c - 22.0, 1, RED)
    image.disc(c, c, 7.0, INK)
    image.save("KxH453_dial.bmp")


def catalogue():
    size = 24
    c = size / 2.0
    image = bmp.Picture(size, size, BACKGROUND)
    image.line(c, 0.0, c, c, 5.0, STEEL)
    image.disc(c, c + 1.0, 10.5, RIM)
    image.disc(c, c + 1.0, 9.0, WHITE)
    for psi in range(0, 1001, 100):
        dx, dy = direction(psi)
        image.line(c + dx * 6.5, c + 1.0 + dy * 6.5, c + dx * 8.5, c + 1.0 + dy * 8.5, 1.0, INK)
    dx, dy = direction(700.0)
    image.line(c, c + 1.0, c + dx * 7.5, c + 1.0 + dy * 7.5, 1.2, RED)
    image.save("KxH453_catalogue.bmp")


dial()
catalogue()
