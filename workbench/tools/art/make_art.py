#!/usr/bin/env python3
"""Draws the pictures of the workbench's toolbars and small dialogs: the standard toolbar's buttons
(bitmap 128, 16 x 15 each, light grey showing the button face), the Default Colors toolbar's
(bitmap 255), the program's picture of the About box (bitmap 182), the splash screen (bitmap 105) and the
tools managers' buttons (bitmaps 3007-3038, magenta showing the button face)."""
import math
import struct
from pathlib import Path

HERE = Path(__file__).resolve().parent

FACE = (192, 192, 192)
COLOURS = {
    ".": FACE, "k": (0, 0, 0), "w": (255, 255, 255), "g": (128, 128, 128), "s": (224, 224, 224),
    "y": (255, 255, 0), "Y": (128, 128, 0), "b": (0, 0, 255), "B": (0, 0, 128), "r": (255, 0, 0),
    "R": (128, 0, 0), "G": (0, 128, 0), "l": (0, 255, 0), "c": (0, 255, 255), "o": (255, 128, 0),
    "m": (255, 0, 255),
}


def bmp24(width, height, pixels):
    """pixels[y][x] = (r, g, b), top row first; written bottom-up as 24-bit rows."""
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for y in reversed(range(height)):
        row = b"".join(bytes((b, g, r)) for (r, g, b) in pixels[y])
        rows.append(row.ljust(stride, b"\0"))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + data


def glyph(rows):
    """A 16 x 15 button picture from its rows of colour letters (short rows are padded)."""
    rows = [r.ljust(16, ".")[:16] for r in rows] + ["." * 16] * (15 - len(rows))
    return [[COLOURS[c] for c in r] for r in rows[:15]]


def mirror(rows):
    return [r.ljust(16, ".")[:16][::-1] for r in rows]


BLANK = glyph([])

NEW = glyph([
    "", "...kkkkkkk", "...kwwwwwkk", "...kwwwwwkwk", "...kwwwwwkkkk", "...kwwwwwwwwk", "...kwwwwwwwwk",
    "...kwwwwwwwwk", "...kwwwwwwwwk", "...kwwwwwwwwk", "...kwwwwwwwwk", "...kwwwwwwwwk", "...kwwwwwwwwk",
    "...kkkkkkkkkk"])
OPEN = glyph([
    "", "", "", ".kkkk", "kyyyyk", "kyyyyykkkkkkk", "kyyyyyyyyyyyk", "kyykkkkkkkkkkkk", "kyykYYYYYYYYYYk",
    "kykYYYYYYYYYYk", "kykYYYYYYYYYYk", "kkYYYYYYYYYYk", "kkYYYYYYYYYYk", "kkkkkkkkkkkk"])
SAVE = glyph([
    "", ".kkkkkkkkkkkkk", ".kBkwwwwwwwkBk", ".kBkwwwwwwwkBk", ".kBkwwwwwwwkBk", ".kBkwwwwwwwkBk",
    ".kBBkkkkkkkBBk", ".kBBBBBBBBBBBk", ".kBBkkkkkkkBBk", ".kBBksskkkkBBk", ".kBBksskkkkBBk",
    ".kBBksskkkkBBk", "..kkkkkkkkkkkk"])
PRINT = glyph([
    "", ".....kkkkkkk", ".....kwwwwwk", ".....kwkkkwk", ".....kwwwwwk", "...kkkkkkkkkkk", "..kssssssssssk",
    "..ksssssssslsk", "..kssssssssssk", "..kkkkkkkkkkkk", "..kgggkwwwkggk", "...kkkkwwwkkk", "......kwwwk",
    "......kkkkk"])
UNDO_ROWS = [
    "", "", "....k", "...kk", "..kbkkkkkkk", ".kbbbbbbbbbk", "..kbkkkkkkbbk", "...kk.....kbk", "....k......kbk",
    "...........kbk", "...........kbk", "..........kbk", ".......kkkkbk", ".......kbbbk", ".......kkkk"]
UNDO = glyph(UNDO_ROWS)
REDO = glyph(mirror(UNDO_ROWS))
DELETE = glyph([
    "", "", "..rr.......rr", "..rrr.....rrr", "...rrr...rrr", "....rrr.rrr", ".....rrrrr", "......rrr",
    ".....rrrrr", "....rrr.rrr", "...rrr...rrr", "..rrr.....rrr", "..rr.......rr"])
ROTATE = glyph([
    "", "......kkkk", "....kkbbbbkk", "...kbbkkkkbbk", "..kbk......kbk", "..kbk.......k", ".kbk.......kkkkk",
    ".kbk........kbk", ".kbk.........k", "..kbk", "..kbk.......k", "...kbbkkkkbbk", "....kkbbbbkk",
    "......kkkk"])
SELECT = glyph([
    "", "...k", "...kk", "...kwk", "...kwwk", "...kwwwk", "...kwwwwk", "...kwwwwwk", "...kwwwwwwk",
    "...kwwwwkkkk", "...kwkwwk", "...kk.kwwk", "...k...kwwk", "........kwwk", ".........kk"])
PAN = glyph([
    ".......k", "......kkk", ".....kkkkk", ".......k", "..k....k....k", ".kk....k....kk", "kkkkkkkkkkkkkkk",
    ".kk....k....kk", "..k....k....k", ".......k", ".....kkkkk", "......kkk", ".......k"])
MOVE = glyph([
    "", ".kkkkkkk", ".kYYYYYk", ".kYYYYYk", ".kYYYYYk", ".kYYYYYk", ".kkkkkkk....k", "........k...kk",
    ".........kkkkkkk", "............kk....", "............k", ".........kkkkkkk", ".........kyyyyyk",
    ".........kyyyyyk", ".........kkkkkkk"])
CAMERA = glyph([
    "", "", ".....kkkk", "....kggggk", ".kkkkkkkkkkkkkk", ".ksssssssssssk", ".ksskkkkksssssk",
    ".kskbbbbbkssssk", ".kskbwbbbkssssk", ".kskbbbbbkssssk", ".kskbbbbbkssssk", ".ksskkkkksssssk",
    ".ksssssssssssk", ".kkkkkkkkkkkkkk"])
ZOOM_ROWS = [
    "", "....kkkk", "...kwwwwk", "..kwwwwwwk", "..kwwwwwwk", "..kwwwwwwk", "..kwwwwwwk", "...kwwwwk",
    "....kkkkkk", ".........kk", "..........kk", "...........kk", "............kk", ".............k"]
ZOOM = glyph(ZOOM_ROWS)
ZOOM_REGION = glyph([
    "g.g.g.g.g", "", "g...kkkk", "...kwwwwk", "g.kwwwwwwk", "..kwwwwwwk", "g.kwwwwwwk", "...kwwwwk",
    "g...kkkkkk", ".........kk", "..........kk", "...........kk", "............kk", ".............k"])
HIGHLIGHT_NODES = glyph([
    "", "..rrr", "..rrr.......rrr", "..rrrkkkkkkkrrr", "...k........rrr", "...k.........k", "...k.........k",
    "...k.........k", "...k.........k", "...k........rrr", "..rrrkkkkkkkrrr", "..rrr.......rrr", "..rrr"])
SET_COLOR = glyph([
    "", ".........kk", "........kwwk", ".......kwwk", "......kwwk", ".....kwwk", "....kkkk", "...kRRRk",
    "..kRRRRk", "..kRRRk", ".kRRRk", ".kRRk", ".kkk"])
DEFAULT_VIEW = glyph([
    "", ".......k", "......kkk", ".....kkwkk", "....kkwwwkk", "...kkwwwwwkk", "..kkwwwwwwwkk", "....kwwwwwk",
    "....kwwkkwk", "....kwwkkwk", "....kwwkkwk", "....kkkkkkk"])
BRUSH = glyph([
    "", "..........kk", ".........kggk", "........kggk", ".......kggk", "......kggk", ".....kkkk", "....kbbbk",
    "...kbbbbk", "...kbbbk", "..kbbbk", "..kbbk", "..kkk"])

# The order of the non-separator buttons of toolbar 128, the colour tool's placeholder included.
STANDARD = [NEW, OPEN, SAVE, PRINT, UNDO, REDO, DELETE, ROTATE, SELECT, PAN, MOVE, CAMERA, ZOOM, ZOOM_REGION,
            HIGHLIGHT_NODES, SET_COLOR, BLANK, DEFAULT_VIEW]
# Toolbar 255: the list's placeholder, the brush, the colour button's placeholder.
COLOR_BAR = [BLANK, BRUSH, BLANK]


def strip(pictures):
    return [sum((p[y] for p in pictures), []) for y in range(15)]


def program_picture(size=32):
    """A hydraulic cylinder on a blue tile: barrel, rod and a port."""
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            edge = min(x, y, size - 1 - x, size - 1 - y)
            colour = (20, 60, 140) if edge > 0 else (0, 0, 60)
            if 9 <= y <= 20 and 3 <= x <= 19:
                shade = 150 + int(80 * math.sin(math.pi * (y - 9) / 11))
                colour = (shade, shade, shade + 10)
            elif 13 <= y <= 16 and 20 <= x <= 28:
                colour = (230, 230, 235)
            elif 5 <= y <= 8 and 6 <= x <= 9:
                colour = (230, 190, 40)
            if (y in (9, 20) and 3 <= x <= 19) or (x in (3, 19) and 9 <= y <= 20):
                colour = (40, 40, 50)
            row.append(colour)
        pixels.append(row)
    return pixels


def splash_picture(width=400, height=250):
    """Deep blue above, with a cylinder pushing its rod; a light band below for the version."""
    band = int(height * 0.8)
    pixels = []
    for y in range(height):
        row = []
        for x in range(width):
            if y >= band:
                colour = (214, 222, 232)
            else:
                t = y / band
                colour = (int(10 + 20 * t), int(30 + 40 * t), int(80 + 70 * t))
            # The cylinder: barrel, end caps, rod and the line of oil feeding it.
            if 40 <= y <= 90 and 200 <= x <= 330:
                shade = 140 + int(90 * math.sin(math.pi * (y - 40) / 50))
                colour = (shade, shade, min(255, shade + 12))
            elif 34 <= y <= 96 and (192 <= x <= 200 or 330 <= x <= 338):
                colour = (90, 95, 110)
            elif 58 <= y <= 72 and 338 < x <= 385:
                colour = (235, 235, 240)
            elif 96 < y <= 104 and 214 <= x <= 222:
                colour = (230, 190, 40)
            elif 104 < y <= 112 and 120 <= x <= 222:
                colour = (230, 190, 40)
            if y in (band, band + 1):
                colour = (172, 202, 129)
            row.append(colour)
        pixels.append(row)
    return pixels


def tool(rows):
    """A 16 x 15 tools button on magenta."""
    return glyph([r.replace(".", "m").ljust(16, "m") for r in rows] + ["m" * 16] * (15 - len(rows)))


TOOLS = {
    "calculator.bmp": [
        "...kkkkkkkkkk...", "...kssssssssk...", "...kgggggggsk...", "...kssssssssk...",
        "...kwkwkwkwsk...", "...kssssssssk...", "...kwkwkwkwsk...", "...kssssssssk...",
        "...kwkwkwkrsk...", "...kssssssssk...", "...kwkwkwkrsk...", "...kssssssssk...",
        "...kkkkkkkkkk...",
    ],
    "record_data.bmp": [
        "", "....rrrrrrr.....", "...rrrrrrrrr....", "..rrrrrrrrrrr...", "..rrrrrrrrrrr...",
        "..rrrrrrrrrrr...", "..rrrrrrrrrrr...", "..rrrrrrrrrrr...", "...rrrrrrrrr....",
        "....rrrrrrr.....",
    ],
    "record_data_disabled.bmp": [
        "", "....ggggggg.....", "...ggggggggg....", "..ggggggggggg...", "..ggggggggggg...",
        "..ggggggggggg...", "..ggggggggggg...", "..ggggggggggg...", "...ggggggggg....",
        "....ggggggg.....",
    ],
    "analog_outputs.bmp": [
        "kkkkkkkkkkkkkkk.", "kwwwwwwwwwwwwwk.", "kwwwwbbwwwwwwwk.", "kwwwbwwbwwwwwwk.",
        "kwwbwwwwbwwwwwk.", "kwbwwwwwwbwwwbk.", "kwwwwwwwwwbwbwk.", "kwwwwwwwwwwbwwk.",
        "kwwwwwwwwwwwwwk.", "kkkkkkkkkkkkkkk.", ".......k........", "......kkk.......",
    ],
    "ems_tour.bmp": [
        "......kkkk......", "....kkyyyykk....", "...kyyyyyyyyk...", "..kyyykkkkyyyk..",
        "..kyykyyyykyyk..", ".kyykyyyyyykyyk.", ".kyykyyyyyykyyk.", "..kyykyyyykyyk..",
        "..kyyykkkkyyyk..", "...kyyyyyyyyk...", "....kkyyyykk....", "......kkkk......",
    ],
    "telecom_tour.bmp": [
        ".......kk.......", "......kGGk......", ".....kGllGk.....", "....kGllllGk....",
        "...kGllkkllGk...", "..kGllkGGkllGk..", "...kGllkkllGk...", "....kGllllGk....",
        ".....kGllGk.....", "......kGGk......", ".......kk.......",
    ],
}


def main():
    (HERE / "toolbar.bmp").write_bytes(bmp24(16 * len(STANDARD), 15, strip(STANDARD)))
    (HERE / "color_bar.bmp").write_bytes(bmp24(16 * len(COLOR_BAR), 15, strip(COLOR_BAR)))
    (HERE / "program.bmp").write_bytes(bmp24(32, 32, program_picture()))
    (HERE / "splash.bmp").write_bytes(bmp24(400, 250, splash_picture()))
    for name, rows in TOOLS.items():
        (HERE / name).write_bytes(bmp24(16, 15, tool(rows)))


if __name__ == "__main__":
    main()
