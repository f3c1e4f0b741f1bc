#!/usr/bin/env python3
"""Draws the template dialog's mode buttons (Zoom Out, Zoom In, Pan) as one
PNG strip: for each mode its plain picture, then its selected one, 20 x 20
each. The pictures are the toolbar's magnifiers and pan cross; a selected
button sits in a pressed blue square. Run it from this folder to make the
file again: python3 draw_mode_buttons.py
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shell", "resources"))
from draw_resources import BLUE, Canvas, magnifier, pan  # noqa: E402

SIZE = 20
PRESSED = (205, 222, 250, 255)
MODES = [lambda c: magnifier(c, False), lambda c: magnifier(c, True), pan]


def button(draw, selected):
    canvas = Canvas(SIZE, SIZE)
    if selected:
        canvas.fill(0, 0, SIZE - 1, SIZE - 1, PRESSED)
        canvas.frame(0, 0, SIZE - 1, SIZE - 1, BLUE)
    picture = Canvas(16, 16)
    draw(picture)
    canvas.paste(picture, 2, 2)
    return canvas


def strip():
    pictures = Canvas(SIZE * 2 * len(MODES), SIZE)
    for index, draw in enumerate(MODES):
        for selected in (False, True):
            pictures.paste(button(draw, selected), SIZE * (2 * index + int(selected)), 0)
    pictures.png("ModeButtons.png")


if __name__ == "__main__":
    strip()
