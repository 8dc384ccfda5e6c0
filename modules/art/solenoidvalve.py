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

CUTAWAY_WIDTH, CUTAWAY_HEIGHT = 436, 243


def cutaway(path, solenoids):
    """The cut-away background, a section along the spool (framework/valves/KxSolenoidCutView.cpp):
    the bore with its fixed rod and the spring chambers at its ends; T and P leaving upwards and then
    sideways to their couplings at the top, A and B downwards to theirs at the bottom. P runs behind
    the bore (the bore's walls go on across it) and in front of B (its walls go on across B), so
    that its pieces and B's are apart and the window colours each. The 3-position valve has a
    solenoid at each end; the 2-position valve one at the left, and its bore ends in the body at
    the right. The 2-position valve's window draws everything 40 pixels further left."""
    dx = 0 if solenoids == 2 else -40
    picture = section.Section(CUTAWAY_WIDTH, CUTAWAY_HEIGHT)

    def at(points):
        return [(x + dx, y) for x, y in points]

    def rect(kind, left, top, right, bottom):
        getattr(picture, kind)(at([(left, top), (right, top), (right, bottom), (left, bottom)]))

    bore_left = 66 if solenoids == 2 else 118
    rect("body", 100, 20, 389, 100)
    rect("body", bore_left - 10 if solenoids == 2 else 100, 96, 378, 172)
    rect("body", 80, 168, 357, 231)
    # The bore, from end cap to end cap; its walls lie under the spool's edges.
    rect("oil", bore_left, 117, 367, 139)
    # T: the coupling's bore with the seat at its mouth, the passage and the drilling down to the bore.
    rect("oil", 100, 32, 157, 57)
    rect("oil", 157, 38, 223, 51)
    rect("oil", 212, 38, 223, 117)
    # P above the bore: down from the coupling to the bore's wall.
    rect("oil", 331, 32, 389, 57)
    rect("oil", 264, 38, 331, 51)
    rect("oil", 264, 38, 278, 115)
    # P below the bore: from the bore at x 218 down, across in front of B and up to the bore's wall.
    rect("oil", 214, 139, 223, 164)
    rect("oil", 211, 150, 278, 164)
    rect("oil", 264, 141, 278, 164)
    # A: the coupling, the passage and the drilling up to the bore.
    rect("oil", 80, 196, 137, 221)
    rect("oil", 137, 203, 205, 214)
    rect("oil", 195, 139, 205, 214)
    # B: the coupling, the passage, and the drilling up to the bore, behind P.
    rect("oil", 299, 196, 357, 221)
    rect("oil", 234, 203, 299, 214)
    rect("oil", 233, 165, 245, 214)
    rect("oil", 229, 139, 238, 149)
    # The couplings' seats: a lip round each mouth that the poppet closes.
    for left, top in ((100, 32), (385, 32), (80, 196), (353, 196)):
        rect("insert", left, top, left + 4, top + 7)
        rect("insert", left, top + 18, left + 4, top + 25)
    # The solenoids: a housing round two windings, named under it, or above it where the bottom block
    # is in the way.
    ends = [(8, "SOL 1"), (378, "SOL 2")] if solenoids == 2 else [(60, "SOL 1")]
    name_top = 170 if solenoids == 2 else 82
    for left, name in ends:
        rect("insert", left, 92, left + 48, 164)
        rect("coil", left + 6, 99, left + 42, 114)
        rect("coil", left + 6, 142, left + 42, 157)
        picture.text(name, left + dx + 7, name_top)
    picture.save(path)
