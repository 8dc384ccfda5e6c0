#!/usr/bin/env python3
"""Draws the bitmaps of the workbench view: the floor texture (bitmap 178, 512 x 512, 24 bits) and the
single pure green pixel (bitmap 191, 4 bits) whose 16-bit form tells the display's colour layout."""
import struct
from pathlib import Path

HERE = Path(__file__).resolve().parent


def bmp(width, height, bits, palette, rows):
    """rows: bottom-up rows of packed pixel bytes, each padded to 4 bytes here."""
    stride = (width * bits + 31) // 32 * 4
    pixels = b"".join(row.ljust(stride, b"\0") for row in rows)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 2835, 2835,
                       len(palette), 0)
    return header + info + table + pixels


def floor(size=512):
    """Square light tiles with narrow grout, each tile a little lighter at its centre; four tiles
    across."""
    tile = size // 4
    grout = max(1, size // 128)
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            tx, ty = x % tile, y % tile
            if tx < grout or ty < grout:
                r, g, b = 150, 146, 138
            else:
                cx, cy = abs(tx - tile / 2) / (tile / 2), abs(ty - tile / 2) / (tile / 2)
                shade = int(14 * (1 - max(cx, cy)))
                base = 206 if ((x // tile) + (y // tile)) % 2 == 0 else 196
                r, g, b = base + shade, base - 4 + shade, base - 14 + shade
            row += bytes((b, g, r))
        rows.append(bytes(row))
    return bmp(size, size, 24, [], rows)


def green_pixel():
    palette = [(0, 0, 0), (0, 255, 0)] + [(0, 0, 0)] * 14
    return bmp(1, 1, 4, palette, [bytes((0x10,))])


if __name__ == "__main__":
    (HERE / "floor.bmp").write_bytes(floor())
    (HERE / "green_pixel.bmp").write_bytes(green_pixel())
    # The tests' program carries a small floor of the same look.
    tests = HERE.parent / "tests" / "art"
    tests.mkdir(exist_ok=True)
    (tests / "floor.bmp").write_bytes(floor(32))
    (tests / "green_pixel.bmp").write_bytes(green_pixel())
