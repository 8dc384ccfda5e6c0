"""What the modules' picture scripts share: writing .bmp files, 16-colour ones on the standard palette
and 24-bit ones, painting rectangles of palette colours, a 24-bit canvas addressed from its
lower-left corner, a picture on it that draws discs, thick lines and text, and the sectioned block
of a cut-away window's background. The writers take rows
top row first, as a picture is looked at; the file keeps them bottom row first, each padded to a
whole number of 32-bit words. A script imports this module by its path relative to the script's own
file."""
import struct

# The standard 16-colour palette, as (red, green, blue); a picture's pixels are indices into it.
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
           (255, 0, 255), (0, 255, 255), (255, 255, 255)]

FILE_HEADER_SIZE = 14
INFO_HEADER_SIZE = 40
PIXELS_PER_METRE = 2835


def paint(size, background, shapes):
    """A size x size picture of palette indices: background, then each (colour, left, top, right,
    bottom) rectangle in order, right and bottom excluded."""
    image = [[background] * size for _ in range(size)]
    for colour, left, top, right, bottom in shapes:
        for y in range(top, bottom):
            for x in range(left, right):
                image[y][x] = colour
    return image


def _padded(line):
    return line + bytes(-len(line) % 4)


def _write(path, width, height, bits, palette, pixels):
    offset = FILE_HEADER_SIZE + INFO_HEADER_SIZE + len(palette)
    colours = len(palette) // 4
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", INFO_HEADER_SIZE, width, height, 1, bits, 0, len(pixels),
                       PIXELS_PER_METRE, PIXELS_PER_METRE, colours, 0)
    with open(path, "wb") as out:
        out.write(header + info + palette + pixels)


def write_16_colour(path, rows):
    """rows: palette indices, top row first; the width is even."""
    width = len(rows[0])
    pixels = b"".join(_padded(bytes((row[x] << 4) | row[x + 1] for x in range(0, width, 2)))
                      for row in reversed(rows))
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    _write(path, width, len(rows), 4, palette, pixels)


def write_24_bit(path, rows):
    """rows: (red, green, blue) pixels, top row first."""
    pixels = b"".join(_padded(bytes(channel for r, g, b in row for channel in (b, g, r)))
                      for row in reversed(rows))
    _write(path, len(rows[0]), len(rows), 24, b"", pixels)


class Canvas:
    """A 24-bit picture of width x height pixels, x to the right and y up from its lower-left corner."""

    def __init__(self, width, height, colour):
        self.width = width
        self.height = height
        self.rows = [[colour] * width for _ in range(height)]  # bottom row first

    def put(self, x, y, colour):
        """Points outside the picture are left out."""
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][x] = colour

    def box(self, left, bottom, right, top, colour):
        for y in range(bottom, top):
            for x in range(left, right):
                self.put(x, y, colour)

    def save(self, path):
        write_24_bit(path, self.rows[::-1])


# 5 x 7 glyphs (narrower where the letter is, and the space), top row first.
GLYPHS = {
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": [".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": ["###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "+": [".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."],
    "-": [".....", ".....", ".....", "#####", ".....", ".....", "....."],
    ".": ["..", "..", "..", "..", "..", "##", "##"],
    "/": ["....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."],
    " ": ["...", "...", "...", "...", "...", "...", "..."],
}


class Picture(Canvas):
    """A canvas that also draws discs, thick lines and text."""

    def disc(self, cx, cy, radius, colour):
        for y in range(int(cy - radius) - 1, int(cy + radius) + 2):
            for x in range(int(cx - radius) - 1, int(cx + radius) + 2):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius:
                    self.put(x, y, colour)

    def line(self, x0, y0, x1, y1, width, colour):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(steps + 1):
            t = i / steps
            self.disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2.0, colour)

    def text(self, word, cx, cy, scale, colour, turned=False):
        """Prints word centred on (cx, cy). Turned, it reads up the picture with its tops towards the
        left: upright where the picture is wrapped with its height running to the right."""
        gap = scale
        width = sum(len(GLYPHS[c][0]) * scale for c in word) + gap * (len(word) - 1)
        # a runs along the line of text and b up the letters, from the word's lower-left corner.
        a = int(round(cx - width / 2.0)) if not turned else int(round(cy - width / 2.0))
        b0 = int(round(cy - 7 * scale / 2.0)) if not turned else int(round(cx - 7 * scale / 2.0))
        for c in word:
            rows = GLYPHS[c]
            for i, row in enumerate(rows):
                b = b0 + (len(rows) - 1 - i) * scale
                for j, cell in enumerate(row):
                    if cell == "#":
                        for db in range(scale):
                            for da in range(scale):
                                if turned:
                                    self.put(2 * int(round(cx)) - b - db, a + j * scale + da, colour)
                                else:
                                    self.put(a + j * scale + da, b + db, colour)
            a += len(rows[0]) * scale + gap


def section(width, height, origin, block, openings):
    """The background of a block's cut-away window, width x height: the block in steel with a dark
    edge, and the openings cut out of it left light (the window paints the chambers). Rectangles are
    (left, top, right, bottom) of the design's drawing, whose point (x, y) lies at the window pixel
    origin + (x, y), counted from the top left."""
    paper, steel, edge, light = (236, 236, 236), (150, 150, 160), (60, 60, 70), (250, 250, 250)
    picture = Picture(width, height, paper)

    def fill(rect, colour):
        left, top, right, bottom = rect
        x0, y0 = origin
        # The canvas counts rows from the bottom.
        picture.box(left + x0, height - (bottom + y0), right + x0, height - (top + y0), colour)

    left, top, right, bottom = block
    fill((left - 2, top - 2, right + 2, bottom + 2), edge)
    fill(block, steel)
    for rect in openings:
        fill(rect, light)
    return picture
