"""What the modules' picture scripts share: writing .bmp files, 16-colour ones on the standard palette
and 24-bit ones, painting rectangles of palette colours, and a 24-bit canvas addressed from its
lower-left corner. The writers take rows top row first, as a picture is looked at; the file keeps
them bottom row first, each padded to a whole number of 32-bit words. A script imports this module
by its path relative to the script's own file."""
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
