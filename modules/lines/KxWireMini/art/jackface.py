#!/usr/bin/env python3
"""Writes the face of the banana jacks, jackface.bmp, as every module with jacks draws it
(modules/art/jackface.py).

Run it from this folder after changing it: python3 jackface.py
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "art"))
import jackface  # noqa: E402


if __name__ == "__main__":
    jackface.write(Path(__file__).resolve().parent / "jackface.bmp")
