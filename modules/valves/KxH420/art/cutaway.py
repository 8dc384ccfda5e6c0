#!/usr/bin/env python3
"""Draws the flow control valve's cut-away background: a section through the body with the inlet and
outlet chambers, the needle's bonnet and seat and the check ball's bore, to the outlines of the
window's chambers. Run: cutaway.py <file.bmp>"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import section  # noqa: E402

WIDTH, HEIGHT = 281, 180

INLET = [(48, 92), (173, 92), (173, 102), (85, 102), (85, 119), (119, 119), (119, 137), (67, 137), (67, 102),
         (48, 102)]
OUTLET = [(120, 125), (133, 125), (133, 119), (155, 119), (155, 103), (166, 103), (166, 119), (221, 119),
          (221, 137), (120, 137)]


def draw(path):
    picture = section.Section(WIDTH, HEIGHT)
    picture.body_rect(26, 56, 236, 160)
    picture.body_rect(132, 40, 190, 56)
    # The needle's guide, pressed into the bonnet.
    picture.insert_rect(150, 40, 172, 88)
    picture.oil(INLET)
    picture.oil(OUTLET)
    picture.oil_rect(155, 40, 167, 92)
    picture.oil_rect(26, 92, 48, 102)
    picture.oil_rect(221, 122, 236, 134)
    picture.save(path)


if __name__ == "__main__":
    draw(sys.argv[1])
