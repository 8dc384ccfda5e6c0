#!/usr/bin/env python3
"""Draws the power unit's cut-away background: the reservoir with its oil, the return line from T
through the filter head, round the filter element and down into the reservoir, the gear pump with its
suction tube, the pressure channel from the pocket between the gears up to P, and the relief valve's
body with its screw, its spring bore over the seat and its outlet pipe down into the reservoir, to the
window's passages. Run: cutaway.py <file.bmp>"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import section  # noqa: E402

WIDTH, HEIGHT = 381, 329

# The window's pressure channel, point for point: the outlet pocket between the gears' centres, the
# outlet passage, the riser to P with its cast bend, the branch to the relief valve's seat and back.
PRESSURE_CHANNEL = [(238, 218), (254, 218), (254, 226), (280, 226), (283, 223), (283, 57), (283, 55), (284, 53),
                    (285, 51), (286, 50), (287, 49), (289, 48), (291, 47), (293, 47), (371, 47), (371, 60),
                    (298, 60), (296, 61), (295, 63), (295, 195), (296, 197), (298, 198), (312, 198), (312, 196),
                    (315, 193), (322, 193), (325, 196), (325, 209), (324, 211), (322, 212), (298, 212), (296, 213),
                    (295, 215), (295, 233), (295, 235), (294, 236), (293, 238), (292, 239), (290, 240), (289, 241),
                    (287, 241), (254, 241), (254, 249), (238, 249)]


def draw(path):
    picture = section.Section(WIDTH, HEIGHT)
    # The reservoir's walls and the oil in it.
    picture.body_rect(14, 160, 374, 324)
    picture.oil_rect(22, 178, 366, 316)
    # The return line: the filter head with the T port's face at x 10, the filter's housing under it,
    # the pipe from the head down into the reservoir.
    picture.body_rect(10, 40, 107, 66)
    picture.body_rect(16, 56, 80, 139)
    picture.body_rect(85, 40, 107, 291)
    picture.oil_rect(22, 62, 74, 133)
    # The element round its core, and the tube that carries the core up into the head.
    picture.insert_rect(30, 72, 66, 118)
    picture.insert_rect(40, 62, 56, 72)
    # T's bore turning down the core; beside it, the outlet rising from the housing into the pipe.
    picture.oil_rect(10, 48, 53, 58)
    picture.oil_rect(43, 48, 53, 118)
    picture.oil_rect(57, 48, 63, 63)
    picture.oil_rect(57, 48, 101, 58)
    picture.oil_rect(91, 48, 101, 300)
    picture.oil([(86, 291), (106, 291), (115, 300), (104, 311), (88, 311), (77, 300)])
    # The pump: its body in the oil over the suction tube, the gear chamber, and the channel up to P
    # with the P port's face at x 371.
    picture.body_rect(194, 188, 302, 282)
    picture.body_rect(196, 282, 212, 300)
    picture.body_rect(276, 40, 371, 68)
    picture.body_rect(276, 40, 302, 248)
    picture.passage([(204, 305), (204, 233), (219, 233)], 10)
    picture.oil_rect(216, 194, 261, 274)
    # The relief valve: its body, the screw's bore, the spring's bore down to the seat, the side
    # port and the outlet pipe down into the reservoir.
    picture.body_rect(302, 112, 355, 236)
    picture.body_rect(333, 236, 355, 291)
    picture.insert_rect(306, 112, 331, 136)
    picture.oil_rect(312, 136, 325, 193)
    picture.oil_rect(325, 178, 349, 188)
    picture.oil_rect(339, 178, 349, 296)
    picture.oil(PRESSURE_CHANNEL)
    picture.oil([(334, 291), (353, 291), (353, 311), (336, 311), (325, 300)])
    picture.save(path)


if __name__ == "__main__":
    draw(sys.argv[1])
