#!/usr/bin/env python3
"""Draws the web page's home-screen icons, web/icon-192.png and web/icon-512.png, from the
game's own art: the floor, gate and block pictures of tools/make_sprites.py, tinted with two of
the block colours in assets/materials/colors/, as a little board with a block about to leave
through the gate of its colour.

The picture fills the whole square (a launcher may cut it to a circle or a rounded square, so
what matters stays inside its middle 80 %). Only the Python standard library is used; the
output is the same, byte for byte, on every run.

Run from the repository root: tools/make_web_icons.py
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # leave no __pycache__ in tools/
from sprite_files import png_bytes  # noqa: E402
import make_sprites as art  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CELL = art.CELL  # the icon is drawn on a 4 x 4 grid of the game's cells, 512 pixels
BACKGROUND = (0.106, 0.133, 0.200)


def colour(number):
    with open(os.path.join(ROOT, "assets", "materials", "colors", f"{number}.json")) as file:
        return json.load(file)["color"][:3]


class Canvas:
    def __init__(self, size):
        self.size = size
        self.pixels = [[list(BACKGROUND) for _ in range(size)] for _ in range(size)]

    def draw(self, image, left, top, tint=(1, 1, 1), rows=None):
        """Blends `image` (an art.Image, greyscale art tinted by `tint`) with its top left at
        (left, top); `rows` squeezes it to that many rows."""
        height = rows or image.height
        for y in range(height):
            source = image.rows[y * image.height // height]
            for x in range(image.width):
                alpha = source[x * 4 + 3] / 255
                cx, cy = left + x, top + y
                if alpha <= 0 or not (0 <= cx < self.size and 0 <= cy < self.size):
                    continue
                pixel = self.pixels[cy][cx]
                for i in range(3):
                    value = source[x * 4 + i] / 255 * tint[i]
                    pixel[i] = pixel[i] * (1 - alpha) + value * alpha

    def scaled_rows(self, size):
        """The picture at `size` pixels a side, each pixel the mean of the ones it covers."""
        step = self.size / size
        rows = []
        for y in range(size):
            row = bytearray()
            y0, y1 = int(y * step), max(int(y * step) + 1, int((y + 1) * step))
            for x in range(size):
                x0, x1 = int(x * step), max(int(x * step) + 1, int((x + 1) * step))
                total = [0.0, 0.0, 0.0]
                for sy in range(y0, y1):
                    for sx in range(x0, x1):
                        for i in range(3):
                            total[i] += self.pixels[sy][sx][i]
                count = (y1 - y0) * (x1 - x0)
                row += bytes(art.to_byte(v / count) for v in total) + b"\xff"
            rows.append(row)
        return rows


def main():
    first, second = colour(1), colour(3)
    canvas = Canvas(4 * CELL)
    floor, gate = art.floor_image(), art.gate_image()
    # Three rows of floor under a row of wall, in which the gate stands.
    top = CELL
    for row in range(3):
        for column in range(4):
            canvas.draw(floor, column * CELL, top + row * CELL)
    canvas.draw(gate, CELL, CELL // 2, first, rows=CELL // 2)
    canvas.draw(art.block_image([(0, 0), (0, 1)]), CELL, top + CELL // 4, first)
    canvas.draw(art.block_image([(0, 0), (1, 0)]), 2 * CELL, top + 2 * CELL, second)
    for size in (192, 512):
        path = os.path.join(ROOT, "web", f"icon-{size}.png")
        with open(path, "wb") as file:
            file.write(png_bytes(size, size, canvas.scaled_rows(size)))
        print(f"wrote {os.path.relpath(path, ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
