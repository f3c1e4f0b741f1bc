#!/usr/bin/env python3
"""Draws the drive tree's pictures as one PNG strip of 16 x 15 pictures:
fixed drive, (fixed drive again), CD, folder, open folder, network drive,
removable drive, recycled folder, computer. Uses the shell's drawing. Run it
from this folder to make the file again: python3 draw_tree_icons.py
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../shell/resources"))
from draw_resources import draw_strip, INK, BLUE, PAPER, FOLDER, GREEN  # noqa: E402

GREY = (180, 180, 190, 255)
DARK = (110, 110, 120, 255)
OPEN = (250, 215, 120, 255)


def drive(c):
    c.fill(1, 6, 14, 11, GREY)
    c.frame(1, 6, 14, 11, INK)
    c.fill(11, 9, 12, 9, GREEN)


def cd(c):
    c.disc(7, 7, 6, GREY)
    c.ring(7, 7, 6, INK)
    c.disc(7, 7, 1, PAPER)
    c.line(9, 3, 11, 5, PAPER)


def folder(c):
    c.fill(1, 3, 6, 4, FOLDER)
    c.fill(1, 4, 14, 12, FOLDER)
    c.frame(1, 4, 14, 12, INK)


def open_folder(c):
    folder(c)
    c.fill(3, 7, 15, 12, OPEN)
    c.line(3, 7, 15, 7, INK)
    c.line(15, 7, 14, 12, INK)


def network(c):
    drive(c)
    c.line(7, 12, 7, 14, INK)
    c.line(2, 14, 13, 14, INK)


def removable(c):
    c.fill(4, 2, 11, 13, DARK)
    c.frame(4, 2, 11, 13, INK)
    c.fill(6, 3, 9, 5, PAPER)


def recycled(c):
    c.fill(4, 4, 11, 13, GREY)
    c.frame(4, 4, 11, 13, INK)
    c.line(3, 3, 12, 3, INK)
    c.fill(6, 1, 9, 2, INK)
    for x in (6, 9):
        c.line(x, 6, x, 11, GREEN)


def computer(c):
    c.fill(1, 1, 14, 9, INK)
    c.fill(2, 2, 13, 8, BLUE)
    c.fill(6, 10, 9, 11, DARK)
    c.fill(3, 12, 12, 13, DARK)


PICTURES = [drive, drive, cd, folder, open_folder, network, removable, recycled, computer]

if __name__ == "__main__":
    draw_strip(PICTURES, 16, 15, "DriveTree.png")
