#!/usr/bin/env python3
"""Draws the pressure relief valve's cut-away background: a section through the body with the P
chamber, the chamber over the main piston with its pilot gallery, the tank chamber with the gallery
from the pilot stage and the T outlet, to the outlines of the window's chambers. Run: cutaway.py
<file.bmp>"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import section  # noqa: E402

WIDTH, HEIGHT = 345, 335

P_CHAMBER = [(77, 154), (215, 154), (215, 202), (77, 202)]
ABOVE_PISTON = [(123, 153), (123, 95), (100, 95), (100, 49), (77, 49), (77, 40), (131, 40), (131, 49), (107, 49),
                (107, 89), (215, 89), (215, 153)]
TANK = [(150, 203), (128, 222), (128, 276), (166, 276), (166, 316), (178, 316), (178, 276), (248, 276), (248, 36),
        (138, 36), (138, 56), (232, 56), (232, 250), (216, 250), (216, 222), (188, 203)]


def draw(path):
    picture = section.Section(WIDTH, HEIGHT)
    picture.body_rect(60, 22, 262, 290)
    picture.body_rect(146, 290, 198, 322)
    # The pilot seat and the main seat, pressed into the body.
    picture.insert_rect(131, 34, 140, 58)
    picture.insert_rect(140, 202, 198, 210)
    for chamber in (P_CHAMBER, ABOVE_PISTON, TANK):
        picture.oil(chamber)
    picture.oil_rect(60, 154, 77, 202)
    picture.oil_rect(60, 40, 77, 49)
    picture.oil_rect(150, 202, 188, 210)
    picture.save(path)


if __name__ == "__main__":
    draw(sys.argv[1])
