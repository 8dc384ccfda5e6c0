#!/usr/bin/env python3
"""Draws the pressure reducing valve's cut-away background: a section through the body with the
main spool's bore and spring chamber, the pilot stage under the adjusting screw, the P, R and T
passages and the return check valve, to the outlines of the window's chambers. Run: cutaway.py
<file.bmp>"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import section  # noqa: E402

WIDTH, HEIGHT = 266, 387

CHAMBERS = [
    [(14, 257), (101, 257), (101, 287), (112, 287), (112, 297), (91, 297), (91, 267), (14, 267)],
    [(152, 287), (256, 287), (256, 297), (152, 297)],
    [(112, 188), (152, 188), (152, 212), (136, 212), (136, 297), (128, 297), (128, 212), (112, 212)],
    [(112, 312), (152, 312), (152, 330), (112, 330)],
    [(230, 297), (240, 297), (240, 366), (107, 366), (107, 354), (230, 354)],
    [(127, 156), (137, 156), (137, 188), (127, 188)],
    [(45, 267), (55, 267), (55, 353), (106, 353), (106, 368), (45, 368)],
]


def draw(path):
    picture = section.Section(WIDTH, HEIGHT)
    picture.body_rect(108, 44, 158, 150)
    picture.body_rect(10, 150, 258, 378)
    # The pilot seat, pressed into the body.
    picture.insert_rect(118, 165, 146, 172)
    for chamber in CHAMBERS:
        picture.oil(chamber)
    # The main spool's bore, the pilot chamber, the screw's bore and the T passage.
    picture.oil_rect(112, 212, 152, 330)
    picture.oil_rect(118, 108, 147, 165)
    picture.oil_rect(126, 44, 139, 108)
    picture.oil_rect(140, 145, 258, 155)
    picture.oil_rect(8, 257, 14, 267)
    picture.oil_rect(252, 287, 258, 297)
    picture.save(path)


if __name__ == "__main__":
    draw(sys.argv[1])
