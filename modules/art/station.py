"""What the panel pictures of the pushbutton and pilot-lamp stations share. Both stations have one
front-panel box 60 wide and 103 deep, whose top shows the left 149 columns of a 256 x 256 picture,
the station's x to the right and its y up the picture, about 2.48 pixels a millimetre; the panel
blends the picture into its grey, so white prints white and black leaves the grey. Both have two
pairs of jacks with a button or lamp above each pair, which the picture joins by a line from each
jack to the collar or ring between them."""
import bmp

SIZE = 256
SHOWN = 149
WHITE = (255, 255, 255)
GREY = (120, 120, 120)
# The upper and the lower button or lamp, and the jacks below each.
UPPER = (-1, 30)
LOWER = (-1, -10)
JACK_X = (-16, 14)
JACK_Y = {UPPER: 10, LOWER: -30}


def at(x, y):
    """The picture point of the station's point (x, y) on the panel's top."""
    return (x + 31) * SHOWN / 60, (y + 51.5) * SIZE / 103


def line(picture, start, end, colour=WHITE):
    (x0, y0), (x1, y1) = at(*start), at(*end)
    picture.line(x0, y0, x1, y1, 2, colour)


def label(picture, word, x, y, colour=WHITE):
    cx, cy = at(x, y)
    picture.text(word, cx, cy, 2, colour)


def panel():
    """The picture with the lines from each jack to the part above its pair, and a frame."""
    picture = bmp.Picture(SIZE, SIZE, (0, 0, 0))
    for part, jack_y in JACK_Y.items():
        px, py = part
        for jx in JACK_X:
            side = -1 if jx < px else 1
            line(picture, (jx + 3 * side, jack_y + 4), (px + 8 * side, py - 8))
    picture.box(0, 0, SHOWN, 3, GREY)
    picture.box(0, SIZE - 3, SHOWN, SIZE, GREY)
    return picture
