#!/usr/bin/env python3
"""Draws the cut-away backgrounds of the two cylinders: a section along the cylinder with the cap-end
head, the barrel, the rod-end head with its gland, the two ports and the stop rings, the bore left
white for the window's chambers, piston and arrows. The narrower bore's section lies 3 pixels left and
its bore 3 pixels narrower on each side, as the window's coordinates are. Run from this folder; it
writes ../../KxH447/KxH447_cutaway.bmp and ../../KxH444/KxH444_cutaway.bmp."""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import section  # noqa: E402

HEIGHT = 125


def draw(path, width, shift, narrowing):
    def at(x, y):
        dy = narrowing if y <= 48 else -narrowing if y >= 97 else 0
        return x - shift, y + dy

    def rect(method, left, top, right, bottom):
        (l, t), (r, b) = at(left, top), at(right, bottom)
        method(l, t, r, b)

    picture = section.Section(width, HEIGHT)
    # Cap-end head, barrel walls, rod-end head and the two port bosses.
    rect(picture.body_rect, 8, 30, 23, 115)
    rect(picture.body_rect, 23, 30, 232, 45)
    rect(picture.body_rect, 23, 100, 232, 115)
    rect(picture.body_rect, 232, 30, 258, 115)
    rect(picture.body_rect, 28, 16, 56, 30)
    rect(picture.body_rect, 186, 16, 214, 30)
    # The gland the rod slides through, and the stop rings at both ends of the stroke.
    rect(picture.insert_rect, 240, 60, 258, 85)
    rect(picture.oil_rect, 23, 45, 232, 100)
    rect(picture.oil_rect, 35, 16, 49, 45)
    rect(picture.oil_rect, 193, 16, 207, 45)
    for left in (59, 180):
        rect(picture.insert_rect, left, 45, left + 4, 48)
        rect(picture.insert_rect, left, 97, left + 4, 100)
    # The rod's bore through the head and the gland.
    rect(picture.oil_rect, 232, 68, 258, 77)
    picture.save(path)


if __name__ == "__main__":
    here = Path(__file__).resolve().parent
    draw(here.parents[1] / "KxH447" / "KxH447_cutaway.bmp", 397, 0, 0)
    draw(here.parents[1] / "KxH444" / "KxH444_cutaway.bmp", 365, 3, 3)
