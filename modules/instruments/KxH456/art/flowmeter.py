#!/usr/bin/env python3
"""Draws the flowmeter's pictures as .bmp files:

KxH456_scale.bmp (256 x 256, 24 bits), the tube's scale. The picture wraps once round the tube: its
width runs round the circumference, its height along the tube from the inlet end (bottom row) to the
cap (top row). The tube is 105 long and the marker stands 14.95 from the inlet end at 0 l/min and
71.6 further at 3.4 l/min, so a flow f lies at the height (14.95 + 71.6 f / 3.4) / 105 of the picture.
A yellow band carries a ring every 0.5 l/min, longer ones at 0, 1.0, 2.0 and 3.0 with their numbers
and the unit L/MIN under them, a flow arrow and the maximum pressure. The numbers and the unit stand in
the column the meter view faces, turned so that they read upright along the tube lying left to right.

KxH456_scale_over.bmp, the same scale while the flow is over its range: the unit under the numbers
gives way to OVER RANGE in red, which reads upright in the meter view as the unit did.

KxH456_catalogue.bmp (24 x 24, 16 colours), the catalogue picture: the tube between two ports.

Run it from this folder after changing it: python3 flowmeter.py
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import bmp  # noqa: E402

SIZE = 256
TUBE = 105.0
REST = 14.95
FULL_TRAVEL = 71.6
FULL_FLOW = 3.4

CLEAR = (215, 230, 240)
YELLOW = (235, 200, 40)
INK = (20, 20, 20)
RED_INK = (210, 20, 20)
# Round the tube: the column that faces the meter view, and where the rings start above it.
FRONT = 96
MAJOR_FROM = 24
MINOR_FROM = 52


def height_of(flow):
    return int(round((REST + FULL_TRAVEL * flow / FULL_FLOW) / TUBE * (SIZE - 1)))


def scale(over=False):
    image = bmp.Picture(SIZE, SIZE, CLEAR)
    image.box(0, height_of(0.0) - 4, SIZE, height_of(FULL_FLOW) + 5, YELLOW)
    # A ring every 0.5 l/min, broken at the front, where the numbers and the unit read upright under
    # the longer rings at whole litres per minute in the meter view, which faces the column FRONT.
    for tenth in range(0, 35, 5):
        y = height_of(tenth / 10.0)
        major = tenth % 10 == 0
        top, bottom = (y - 1, y + 2) if major else (y, y + 1)
        image.box(MAJOR_FROM if major else MINOR_FROM, top, FRONT - 8, bottom, INK)
        image.box(FRONT + 40, top, SIZE, bottom, INK)
        # The 0 stands just after its ring, clear of the tube's inlet end.
        if major and tenth:
            image.text("%d.0" % (tenth // 10), FRONT, y, 2, INK, turned=True)
        elif major:
            image.text("0", FRONT, y + 8, 2, INK, turned=True)
    if over:
        image.text("OVER RANGE", FRONT + 24, height_of(FULL_FLOW / 2), 2, RED_INK, turned=True)
    else:
        image.text("L/MIN", FRONT + 24, height_of(1.5), 2, INK, turned=True)
    # The flow arrow, inlet to outlet, and the maximum pressure near the cap, off the meter view's side.
    for x in (64, 192):
        image.line(x, height_of(0.2), x, height_of(0.9), 3, INK)
        image.line(x, height_of(0.9), x - 6, height_of(0.75), 3, INK)
        image.line(x, height_of(0.9), x + 6, height_of(0.75), 3, INK)
    for x in (0, 192):
        image.text("3000 PSI", x, height_of(FULL_FLOW) + 30, 1, INK, turned=True)
    return image


BLACK, SILVER, GREY, YELLOW_16, RED, WHITE = 0, 7, 8, 11, 9, 15
CATALOGUE = [
    (GREY, 2, 14, 22, 17),        # plate
    (SILVER, 4, 8, 20, 13),       # tube
    (YELLOW_16, 8, 8, 16, 13),    # scale
    (BLACK, 11, 7, 13, 14),       # marker
    (RED, 0, 9, 3, 12),           # inlet
    (RED, 21, 9, 24, 12),         # outlet
]


if __name__ == "__main__":
    here = Path(__file__).resolve().parent
    scale().save(here / "KxH456_scale.bmp")
    scale(over=True).save(here / "KxH456_scale_over.bmp")
    bmp.write_16_colour(here / "KxH456_catalogue.bmp", bmp.paint(24, WHITE, CATALOGUE))
