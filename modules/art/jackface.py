"""The face of the banana jacks, which every module with jacks carries as its bitmap 7000: the jack's
insulating collar, light grey, with the metal socket ring and its dark hole in the middle, 64 x 64
pixels of 24 bits. The picture lies over the whole face disk; the jack's body colour tints it.
A module's picture script writes it beside its other pictures with write(path)."""
import math

import bmp

SIZE = 64
COLLAR = (220, 220, 220)
RING = (150, 150, 150)
HOLE = (30, 30, 30)


def colour_at(x, y):
    r = math.hypot(x + 0.5 - SIZE / 2, y + 0.5 - SIZE / 2)
    if r < 7:
        return HOLE
    if r < 13:
        return RING
    return COLLAR


def write(path):
    rows = [[colour_at(x, y) for x in range(SIZE)] for y in range(SIZE)]
    bmp.write_24_bit(str(path), rows)
