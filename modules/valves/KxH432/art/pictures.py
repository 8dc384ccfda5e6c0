#!/usr/bin/env python3
"""Draws the 4-way, 2-position, single-solenoid valve's pictures (modules/art/solenoidvalve.py):
KxH432_label.bmp, the label plate's top with 1 solenoid(s); KxH432_catalogue.bmp;
KxH432_cutaway.bmp, the cut-away window's background; jackface.bmp, the face of the jacks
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
    solenoidvalve.label("H432", 1).save(str(HERE / "KxH432_label.bmp"))
    bmp.write_16_colour(str(HERE / "KxH432_catalogue.bmp"), solenoidvalve.catalogue(1))
    solenoidvalve.cutaway(str(HERE / "KxH432_cutaway.bmp"), 1)
    jackface.write(HERE / "jackface.bmp")
