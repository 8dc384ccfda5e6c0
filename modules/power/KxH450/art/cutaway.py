#!/usr/bin/env python3
"""Draws the hydraulic motor's cut-away background: a section through the body across the two
meshing gears, with the gear chamber and the two port passages, A from the left and B from the right,
left white for the window's chamber colours, gears and arrows. Its edges are black: the window floods
the half of the chamber across the gears up to them. Run: cutaway.py <file.bmp>"""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import section  # noqa: E402

WIDTH, HEIGHT = 299, 349


def ellipse(left, top, right, bottom, steps=72):
    cx, cy, rx, ry = (left + right) / 2, (top + bottom) / 2, (right - left) / 2, (bottom - top) / 2
    return [(cx + rx * math.cos(2 * math.pi * k / steps), cy + ry * math.sin(2 * math.pi * k / steps))
            for k in range(steps)]


def draw(path):
    picture = section.Section(WIDTH, HEIGHT, edge=(0, 0, 0))
    picture.body_rect(10, 24, 289, 331)
    picture.oil(ellipse(79, 44, 220, 184))
    picture.oil(ellipse(79, 171, 220, 311))
    picture.oil_rect(79, 114, 219, 241)
    picture.oil_rect(25, 161, 79, 193)
    picture.oil_rect(219, 161, 273, 193)
    # The two shafts' bearings, pressed into the body behind the gears.
    picture.insert(ellipse(137, 102, 161, 126))
    picture.insert(ellipse(137, 228, 161, 252))
    picture.save(path)


if __name__ == "__main__":
    draw(sys.argv[1])
