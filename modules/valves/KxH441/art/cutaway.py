#!/usr/bin/env python3
"""Draws the check valve's cut-away background: a section through the block with the ball chamber
and the passages, and the self-sealing coupling at each port, to the outlines of the window's
chambers. Run: cutaway.py <file.bmp>"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import section  # noqa: E402

WIDTH, HEIGHT = 270, 180


def chambers(x):
    """The two chambers with the ball's edge at x, as the window outlines them."""
    outlet = [(24, 34), (19, 45), (19, 87), (21, 87), (21, 132), (19, 132), (19, 147), (77, 147), (77, 160),
              (90, 160), (90, 167), (x, 167), (x, 152), (90, 152), (90, 158), (79, 158), (79, 147), (144, 147),
              (144, 151), (156, 151), (156, 133), (40, 133), (40, 132), (37, 132), (37, 87), (39, 87), (39, 45),
              (34, 34)]
    inlet = [(233, 34), (228, 45), (228, 87), (230, 87), (230, 132), (227, 132), (227, 133), (187, 133),
             (187, 152), (174, 152), (174, 153), (170, 153), (170, 152), (x, 152), (x, 167), (170, 167),
             (170, 166), (174, 166), (174, 167), (200, 167), (200, 147), (248, 147), (248, 132), (246, 132),
             (246, 87), (248, 87), (248, 45), (243, 34)]
    return outlet, inlet


def draw(path):
    picture = section.Section(WIDTH, HEIGHT)
    picture.body_rect(8, 124, 262, 176)
    for left in (11, 220):
        picture.body_rect(left, 26, left + 37, 150)
    # The ball's seat, pressed into the block.
    picture.insert_rect(168, 146, 178, 174)
    outlet, _ = chambers(176)
    _, inlet = chambers(134)
    picture.oil(outlet)
    picture.oil(inlet)
    for left in (22, 231):
        picture.oil_rect(left, 26, left + 15, 35)
    picture.save(path)


if __name__ == "__main__":
    draw(sys.argv[1])
