#!/usr/bin/env python3
"""Draws the program's toolbar strip, application icon and splash picture as
PNG files.

Each toolbar picture is 16 x 16, in the toolbar's order, drawn from plain
shapes; the strip is their row. Run it from this folder to make the files
again: python3 draw_resources.py
"""
import struct
import zlib

INK = (40, 40, 48, 255)
BLUE = (40, 90, 180, 255)
PAPER = (250, 250, 250, 255)
FOLDER = (230, 190, 80, 255)
RED = (200, 50, 40, 255)
GREEN = (40, 150, 60, 255)
STAR = (255, 220, 0, 255)
CLEAR = (0, 0, 0, 0)


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[CLEAR] * width for _ in range(height)]

    def dot(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def fill(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, colour)

    def line(self, x0, y0, x1, y1, colour, dash=0):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err, step = dx + dy, 0
        while True:
            if not dash or (step // dash) % 2 == 0:
                self.dot(x0, y0, colour)
            step += 1
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def frame(self, x0, y0, x1, y1, colour, dash=0):
        self.line(x0, y0, x1, y0, colour, dash)
        self.line(x1, y0, x1, y1, colour, dash)
        self.line(x1, y1, x0, y1, colour, dash)
        self.line(x0, y1, x0, y0, colour, dash)

    def ring(self, cx, cy, r, colour, dash=0, start=0, end=360):
        import math
        for i, a in enumerate(range(start, end, 4)):
            if dash and (i // dash) % 2:
                continue
            t = math.radians(a)
            self.dot(round(cx + r * math.cos(t)), round(cy - r * math.sin(t)), colour)

    def disc(self, cx, cy, r, colour):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.dot(x, y, colour)

    def paste(self, other, ox, oy):
        for y in range(other.height):
            for x in range(other.width):
                if other.pixels[y][x][3]:
                    self.dot(ox + x, oy + y, other.pixels[y][x])

    def png(self, path):
        rows = b"".join(b"\0" + bytes(c for p in row for c in p) for row in self.pixels)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
                      chunk(b"IEND", b""))


def page(c):
    c.fill(3, 1, 12, 14, PAPER)
    c.frame(3, 1, 12, 14, INK)


def arrow(c, left):
    y = 8
    xs = (3, 12) if left else (12, 3)
    c.line(xs[0], y, xs[1], y, BLUE)
    c.line(xs[0], y, xs[0] + (3 if left else -3), y - 3, BLUE)
    c.line(xs[0], y, xs[0] + (3 if left else -3), y + 3, BLUE)
    c.line(xs[1], y, xs[1], y - 4, BLUE)


def turn(c, clockwise):
    c.ring(8, 8, 5, BLUE, start=20, end=340)
    tip = (12, 5) if clockwise else (4, 5)
    c.line(tip[0], tip[1], tip[0] + (1 if clockwise else -1), tip[1] - 3, BLUE)
    c.line(tip[0], tip[1], tip[0] + (-3 if clockwise else 3), tip[1] - 1, BLUE)


def magnifier(c, plus):
    c.ring(6, 6, 4, INK)
    c.line(9, 9, 14, 14, INK)
    c.line(10, 9, 14, 13, INK)
    c.line(4, 6, 8, 6, INK)
    if plus:
        c.line(6, 4, 6, 8, INK)


def grid(c, cells):
    size = 14 // cells
    for row in range(cells):
        for col in range(cells):
            x, y = 1 + col * size, 1 + row * size
            c.fill(x, y, x + size - 2, y + size - 2, BLUE)


def open_folder(c):
    c.fill(1, 4, 6, 5, FOLDER)
    c.fill(1, 5, 14, 13, FOLDER)
    c.frame(1, 5, 14, 13, INK)


def save(c):
    c.fill(2, 2, 13, 13, BLUE)
    c.fill(4, 2, 11, 6, PAPER)
    c.fill(5, 9, 10, 13, INK)


def up_folder(c):
    open_folder(c)
    c.line(8, 12, 8, 7, RED)
    c.line(8, 7, 6, 9, RED)
    c.line(8, 7, 10, 9, RED)


def properties(c):
    page(c)
    for y in (4, 7, 10):
        c.line(5, y, 10, y, INK)


def printer(c):
    c.fill(4, 1, 11, 6, PAPER)
    c.frame(4, 1, 11, 6, INK)
    c.fill(1, 6, 14, 11, (150, 150, 160, 255))
    c.frame(1, 6, 14, 11, INK)
    c.fill(4, 10, 11, 14, PAPER)
    c.frame(4, 10, 11, 14, INK)


def cut(c):
    c.line(4, 1, 10, 10, INK)
    c.line(11, 1, 5, 10, INK)
    c.ring(4, 12, 2, RED)
    c.ring(11, 12, 2, RED)


def copy(c):
    c.fill(1, 1, 9, 10, PAPER)
    c.frame(1, 1, 9, 10, INK)
    c.fill(6, 5, 14, 14, PAPER)
    c.frame(6, 5, 14, 14, INK)


def pan(c):
    c.line(8, 1, 8, 14, INK)
    c.line(1, 8, 14, 8, INK)
    for (x, y, dx, dy) in ((8, 1, 1, 1), (8, 14, 1, -1), (1, 8, 1, 1), (14, 8, -1, 1)):
        if x == 8:
            c.line(x, y, x - 2, y + 2 * dy, INK)
            c.line(x, y, x + 2, y + 2 * dy, INK)
        else:
            c.line(x, y, x + 2 * dx, y - 2, INK)
            c.line(x, y, x + 2 * dx, y + 2, INK)


def select_rectangle(c):
    c.frame(2, 3, 13, 12, INK, dash=2)


def select_circle(c):
    c.ring(8, 8, 6, INK, dash=2)


def select_polygon(c):
    for a, b in (((2, 13), (8, 2)), ((8, 2), (14, 10)), ((14, 10), (2, 13))):
        c.line(*a, *b, INK, dash=2)


def select_lasso(c):
    c.ring(8, 6, 5, INK, dash=2, start=0, end=300)
    c.line(11, 9, 6, 14, INK)


def magic_wand(c):
    c.line(2, 14, 10, 6, INK)
    c.line(3, 14, 11, 6, INK)
    c.line(12, 1, 12, 7, STAR)
    c.line(9, 4, 15, 4, STAR)
    c.line(10, 2, 14, 6, STAR)
    c.line(14, 2, 10, 6, STAR)


BUTTONS = [
    open_folder, save, up_folder, properties, printer,
    lambda c: arrow(c, True), lambda c: arrow(c, False),
    cut, copy,
    lambda c: turn(c, True), lambda c: turn(c, False),
    pan, select_rectangle, select_circle, select_polygon, select_lasso, magic_wand,
    lambda c: magnifier(c, True), lambda c: magnifier(c, False),
    lambda c: grid(c, 2), lambda c: grid(c, 3),
]


def draw_strip(pictures, width, height, path):
    """Writes one PNG row of width x height pictures, one a drawing function."""
    strip = Canvas(width * len(pictures), height)
    for i, draw in enumerate(pictures):
        picture = Canvas(width, height)
        draw(picture)
        strip.paste(picture, width * i, 0)
    strip.png(path)


def toolbar():
    draw_strip(BUTTONS, 16, 16, "Toolbar.png")


def app_icon():
    icon = Canvas(48, 48)
    icon.fill(3, 10, 44, 40, (60, 60, 70, 255))
    icon.fill(16, 6, 30, 10, (60, 60, 70, 255))
    icon.disc(24, 25, 12, PAPER)
    icon.disc(24, 25, 9, BLUE)
    icon.disc(24, 25, 4, INK)
    icon.disc(21, 22, 2, PAPER)
    icon.fill(36, 13, 41, 16, STAR)
    icon.png("AppIcon.png")


def splash():
    """The splash and About picture: a camera before a row of prints, on a
    sky that fades to the horizon."""
    width, height = 400, 240
    art = Canvas(width, height)
    for y in range(height):
        t = y / (height - 1)
        art.fill(0, y, width - 1, y, (int(40 + 150 * t), int(90 + 120 * t), int(180 + 60 * t), 255))
    art.fill(0, 196, width - 1, height - 1, (60, 60, 70, 255))
    # Prints fanned out behind the camera, each a small landscape.
    for i, x in enumerate((30, 110, 290)):
        y = 40 + 12 * i
        art.fill(x, y, x + 70, y + 54, PAPER)
        art.fill(x + 5, y + 5, x + 65, y + 34, (120, 180, 230, 255))
        art.fill(x + 5, y + 35, x + 65, y + 49, GREEN)
        art.disc(x + 50, y + 15, 6, STAR)
        art.frame(x, y, x + 70, y + 54, INK)
    # The camera.
    body = (50, 50, 58, 255)
    art.fill(120, 90, 280, 200, body)
    art.fill(170, 72, 230, 90, body)
    art.fill(250, 98, 270, 108, STAR)
    art.fill(132, 98, 150, 106, RED)
    art.disc(200, 145, 44, PAPER)
    art.disc(200, 145, 38, (30, 30, 36, 255))
    art.disc(200, 145, 30, BLUE)
    art.disc(200, 145, 14, INK)
    art.disc(190, 135, 6, PAPER)
    art.frame(120, 90, 280, 200, INK)
    art.png("Splash.png")


if __name__ == "__main__":
    toolbar()
    app_icon()
    splash()
