#!/usr/bin/env python3
"""Draws the directional control valve's cut-away background: a section through the body with the
spool bore, the P passage from the left into the bore's middle, the T gallery down the left side
joining the bore's two ends, and the A and B outlets to the right, to the outlines of the window's
chambers. Run: cutaway.py <file.bmp>"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import section  # noqa: E402

WIDTH, HEIGHT = 186, 355

T_GALLERY = [(32, 255), (48, 255), (48, 90), (83, 90), (83, 109), (66, 109), (66, 255), (83, 255), (83, 273),
             (32, 273)]


def draw(path):
    picture = section.Section(WIDTH, HEIGHT)
    picture.body_rect(32, 56, 150, 304)
    # The glands the rod runs through at both ends of the bore.
    picture.insert_rect(94, 56, 120, 70)
    picture.insert_rect(94, 294, 120, 304)
    picture.oil_rect(83, 70, 131, 294)
    # P passes behind the T gallery: the section shows it on either side.
    picture.oil_rect(32, 172, 46, 191)
    picture.oil_rect(68, 172, 83, 191)
    picture.oil(T_GALLERY)
    picture.oil_rect(131, 131, 150, 150)
    picture.oil_rect(131, 214, 150, 232)
    picture.save(path)


if __name__ == "__main__":
    draw(sys.argv[1])
