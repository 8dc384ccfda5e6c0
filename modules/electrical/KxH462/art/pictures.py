#!/usr/bin/env python3
"""Draws the pushbutton station's pictures (modules/art/station.py): the panel with "NO" beside the
upper, black button and "NC" beside the lower, red one, each joined to its pair of jacks; the
catalogue picture of the station with its two buttons; the face of the jacks.

Run it from this folder after changing it: python3 pictures.py
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import station  # noqa: E402

# Palette indices: 0 black, 9 red.
BUTTONS = [(0, 9, 4, 15, 10), (9, 9, 13, 15, 19)]

if __name__ == "__main__":
    station.write(Path(__file__).resolve().parent, "KxH462", "NO", "NC", BUTTONS)
