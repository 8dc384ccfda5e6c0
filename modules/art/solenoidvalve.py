"""The pictures of the solenoid directional valves, which differ only in their model code and in how
many solenoids they have.

label(model, solenoids) (256 x 256, 24 bits): the top of the label plate. The plate shows the left
177 columns (texture width 0.69140625), the plate's x to the right and its y up the picture: 154 mm
across, 48 mm up, so a millimetre is 1.15 pixels across and 5.33 up; the glyphs are stretched up to
match. The plate blends the picture into its grey: white prints white, black leaves the grey. Each
solenoid's jacks stand at the plate's ends, "+" at y = 17 and "-" at y = 0, with a red "+" and a
white "-" beside them and "SOL 1" or "SOL 2" above; the model code in the middle.
catalogue(solenoids) (24 x 24, 16 colours): the body on its plate, a solenoid housing at each end
that has one, the four ports along the sides.
cutaway(path, solenoids): the cut-away window's background.
"""
import bmp
import section

SIZE = 256
SHOWN = 177
WHITE = (255, 255, 255)
RED = (255, 40, 40)
# Pixels a millimetre across and up the plate.
ACROSS = SHOWN / 154
UP = SIZE / 48


def at(x, y):
    """The picture point of the plate's point (x, y)."""
    return (x + 12.5) * ACROSS, (y + 17.5) * UP


def text(picture, word, x, y, across, up, colour):
    """Prints word centred on the plate's point (x, y), each glyph cell across x up pixels."""
    cx, cy = at(x, y)
    width = sum(len(bmp.GLYPHS[c][0]) + 1 for c in word) * across - across
    left = int(round(cx - width / 2.0))
    bottom = int(round(cy - 7 * up / 2.0))
    for c in word:
        rows = bmp.GLYPHS[c]
        for i, row in enumerate(rows):
            y0 = bottom + (len(rows) - 1 - i) * up
            for j, cell in enumerate(row):
                if cell == "#":
                    picture.box(left + j * across, y0, left + (j + 1) * across, y0 + up, colour)
        left += (len(rows[0]) + 1) * across


def label(model, solenoids):
    picture = bmp.Picture(SIZE, SIZE, (0, 0, 0))
    ends = [(0.0, 10.0), (130.0, -10.0)][:solenoids]
    for number, (x, side) in enumerate(ends, start=1):
        text(picture, "+", x + side, 17, 2, 5, RED)
        text(picture, "-", x + side, 0, 2, 5, WHITE)
        text(picture, "SOL %d" % number, x + 2 * side, 26, 1, 4, WHITE)
    text(picture, model, 65, 8, 2, 8, WHITE)
    return picture


def catalogue(solenoids):
    black, silver, grey, red, white = 0, 7, 8, 9, 15
    shapes = [(silver, 1, 19, 23, 22), (grey, 6, 9, 18, 19)]
    shapes += [(black, 1, 10, 6, 17)] + ([(black, 18, 10, 23, 17)] if solenoids == 2 else [])
    shapes += [(red, x, y, x + 2, y + 2) for x in (8, 14) for y in (6, 19)]
    return bmp.paint(24, white, shapes)

CUTAWAY_WIDTH, CUTAWAY_HEIGHT = 300, 200

T_GALLERY = [(74, 120), (88, 120), (88, 136), (212, 136), (212, 120), (226, 120), (226, 150), (118, 150),
             (118, 160), (104, 160), (104, 150), (74, 150)]


def cutaway(path, solenoids):
    """The cut-away background: a section along the spool bore with A and B leaving upwards, P coming
    up from below through the T gallery that joins the bore's two ends, the right solenoid's housing
    and, at the left end, the second solenoid's or the spring's cap; to the outlines of the window's
    chambers (framework/valves/KxSolenoidCutView.cpp)."""
    picture = section.Section(CUTAWAY_WIDTH, CUTAWAY_HEIGHT)
    picture.body_rect(50, 40, 250, 160)
    # The right solenoid's housing with its armature's bore, and the left end's.
    picture.insert_rect(250, 66, 290, 134)
    picture.oil_rect(248, 94, 282, 106)
    if solenoids == 2:
        picture.insert_rect(10, 66, 50, 134)
        picture.oil_rect(18, 94, 52, 106)
    else:
        picture.insert_rect(26, 76, 50, 124)
        picture.oil_rect(26, 90, 52, 110)
    picture.oil_rect(66, 80, 234, 120)
    picture.oil(T_GALLERY)
    # P passes in front of the T gallery.
    picture.oil_rect(143, 120, 157, 160)
    picture.oil_rect(112, 40, 126, 80)
    picture.oil_rect(174, 40, 188, 80)
    picture.save(path)
