#!/usr/bin/env python3
"""Draws the pilot-lamp station's pictures (modules/art/station.py): the panel with the lamps'
numbers beside them, "2" by the upper lamp and "1" by the lower, each lamp joined to its pair of
jacks; the catalogue picture of the station with its two amber lamps; the face of the jacks.

Run it from this folder after changing it: python3 pictures.py
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import station  # noqa: E402

# Palette indices: 3 olive rims, 11 yellow lenses.
LAMPS = [(3, 9, 4, 15, 10), (11, 10, 5, 14, 9), (3, 9, 13, 15, 19), (11, 10, 14, 14, 18)]

if __name__ == "__main__":
    station.write(Path(__file__).resolve().parent, "KxH474", "2", "1", LAMPS)
