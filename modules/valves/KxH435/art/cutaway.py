#!/usr/bin/env python3
"""Draws the sequence valve's cut-away background (a section through the body with the P, S and D
passages, the spring chamber under the knob, the spools' bore and the self-sealing coupling at each
port, to the outlines of the window's chambers) and the picture of its knob. Run: cutaway.py
<background.bmp> <knob.bmp>"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import section  # noqa: E402

WIDTH, HEIGHT = 221, 302
# The window draws everything 10 pixels down.
Y0 = 10

CHAMBERS = [
    [(197, 276), (100, 276), (100, 229), (73, 229), (73, 180), (101, 180), (101, 188), (81, 188), (81, 221),
     (108, 221), (108, 267), (197, 267)],
    [(181, 111), (190, 111), (190, 208), (112, 208), (112, 211), (101, 211), (101, 192), (112, 192), (112, 200),
     (181, 200)],
    [(21, 66), (31, 66), (31, 155), (64, 155), (64, 132), (100, 132), (100, 87), (110, 87), (110, 146), (100, 146),
     (100, 140), (72, 140), (72, 163), (21, 163)],
    [(105, 146), (112, 146), (112, 170), (142, 170), (142, 178), (112, 178), (112, 182), (100, 182), (100, 146)],
]


def down(points):
    return [(x, y + Y0) for x, y in points]


def draw(path):
    picture = section.Section(WIDTH, HEIGHT)
    picture.body_rect(12, 50 + Y0, 214, 284 + Y0)
    picture.body_rect(88, 36 + Y0, 122, 50 + Y0)
    for chamber in CHAMBERS:
        picture.oil(down(chamber))
    # The spools' bore, and the couplings' mouths.
    picture.oil(down([(101, 146), (112, 146), (112, 211), (101, 211)]))
    picture.oil(down([(19, 50), (33, 50), (33, 66), (19, 66)]))
    picture.oil(down([(179, 100), (193, 100), (193, 111), (179, 111)]))
    picture.oil(down([(197, 265), (214, 265), (214, 278), (197, 278)]))
    picture.oil(down([(101, 36), (109, 36), (109, 87), (101, 87)]))
    picture.save(path)


if __name__ == "__main__":
    draw(sys.argv[1])
    section.knob(sys.argv[2], 64, 85, 36, 28, 37)
