#!/usr/bin/env python3
"""Draws the pressure-compensated flow control valve's cut-away background (a section through the
body with the compensator's bore, the throttle under its screw, the reverse check valve's bore and
the self-sealing coupling at each port, to the outlines of the window's chambers) and the picture of
its knob. Run: cutaway.py <background.bmp> <knob.bmp>"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import section  # noqa: E402

WIDTH, HEIGHT = 354, 203

INLET = [(33, 34), (43, 34), (43, 115), (96, 115), (96, 125), (85, 125), (85, 155), (226, 155), (226, 171),
         (75, 171), (75, 125), (33, 125)]
INTERMEDIATE = [(125, 130), (135, 130), (135, 137), (251, 137), (251, 131), (261, 131), (261, 147), (125, 147)]
OUTLET = [(315, 34), (325, 34), (325, 125), (295, 125), (295, 171), (243, 171), (243, 155), (285, 155),
          (285, 131), (240, 131), (240, 96), (285, 96), (285, 115), (315, 115)]


def draw(path):
    picture = section.Section(WIDTH, HEIGHT)
    picture.body_rect(20, 90, 338, 186)
    for left in (24, 306):
        picture.body_rect(left, 26, left + 28, 90)
    picture.body_rect(232, 84, 293, 90)
    # The check valve's seat, pressed into the body.
    picture.insert_rect(242, 150, 246, 176)
    for chamber in (INLET, INTERMEDIATE, OUTLET):
        picture.oil(chamber)
    # The compensator's bore, its spring's end in it.
    picture.oil_rect(96, 110, 216, 130)
    for left in (31, 313):
        picture.oil_rect(left, 26, left + 14, 35)
    picture.oil_rect(249, 84, 264, 96)
    picture.save(path)


if __name__ == "__main__":
    draw(sys.argv[1])
    section.knob(sys.argv[2], 42, 63, 28, 13, 28)
