#!/usr/bin/env python3
"""Draws the power unit's cut-away background: the reservoir with its oil, the return line from T
through the filter housing and down into the reservoir, the gear pump with its suction tube, the
pressure channel from the pump's outlet up to P, and the relief valve's body with its bore and its
outlet pipe down into the reservoir, to the window's passages. Run: cutaway.py <file.bmp>"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import section  # noqa: E402

WIDTH, HEIGHT = 381, 329

PRESSURE_CHANNEL = [(254, 226), (283, 226), (283, 47), (381, 47), (381, 60), (295, 60), (295, 213), (312, 213),
                    (312, 193), (325, 193), (325, 227), (295, 227), (295, 240), (254, 240)]


def draw(path):
    picture = section.Section(WIDTH, HEIGHT)
    # The reservoir's walls, the oil in it below its level, the air above.
    picture.body_rect(14, 160, 374, 324)
    picture.oil_rect(22, 178, 366, 316)
    # The return line: the T pipe, the filter housing round its element, the pipe down to the diffuser.
    picture.body_rect(0, 44, 60, 62)
    picture.body_rect(38, 44, 58, 104)
    picture.body_rect(22, 100, 74, 160)
    picture.body_rect(74, 140, 106, 160)
    picture.body_rect(86, 140, 106, 291)
    picture.passage([(0, 53), (48, 53), (48, 110)], 10)
    picture.oil_rect(28, 104, 68, 156)
    picture.insert_rect(40, 116, 56, 144)
    picture.passage([(48, 150), (96, 150), (96, 300)], 10)
    picture.oil([(86, 291), (106, 291), (115, 300), (104, 311), (88, 311), (77, 300)])
    # The pump: its body over the suction tube, the gear chamber, the outlet and the channel up to P.
    picture.body_rect(196, 186, 300, 282)
    picture.body_rect(196, 282, 212, 300)
    picture.body_rect(276, 40, 381, 68)
    picture.body_rect(276, 40, 302, 240)
    picture.passage([(204, 305), (204, 233), (219, 233)], 10)
    picture.oil_rect(214, 192, 262, 275)
    picture.oil(PRESSURE_CHANNEL)
    # The relief valve: its body with the poppet's bore and the screw's bore, the outlet pipe down.
    picture.body_rect(300, 112, 352, 236)
    picture.insert_rect(306, 112, 331, 136)
    picture.oil_rect(312, 136, 325, 196)
    picture.oil(PRESSURE_CHANNEL)
    picture.passage([(318, 200), (344, 200), (344, 296)], 10)
    picture.body_rect(338, 236, 352, 291)
    picture.passage([(344, 236), (344, 296)], 10)
    picture.oil([(334, 291), (353, 291), (353, 311), (336, 311), (325, 300)])
    picture.save(path)


if __name__ == "__main__":
    draw(sys.argv[1])
