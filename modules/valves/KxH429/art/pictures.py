#!/usr/bin/env python3
"""Draws the 4-way, 3-position, double-solenoid valve's pictures (modules/art/solenoidvalve.py):
KxH429_label.bmp, the label plate's top with 2 solenoid(s); KxH429_catalogue.bmp;
KxH429_cutaway.bmp, the cut-away window's background; jackface.bmp, the face of the jacks
(modules/art/jackface.py).

Run it from this folder after changing it: python3 pictures.py
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import bmp  # noqa: E402
import jackface  # noqa: E402
import solenoidvalve  # noqa: E402

HERE = Path(__file__).resolve().parent

if __name__ == "__main__":
    solenoidvalve.label("H429", 2).save(str(HERE / "KxH429_label.bmp"))
    bmp.write_16_colour(str(HERE / "KxH429_catalogue.bmp"), solenoidvalve.catalogue(2))
    solenoidvalve.cutaway(str(HERE / "KxH429_cutaway.bmp"), 2)
    jackface.write(HERE / "jackface.bmp")
