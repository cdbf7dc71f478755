#!/usr/bin/env python3
"""Writes the age-rating badges under assets/My/Textrues/: one PNG per age the host can report
(8, 12 and 16 from the app stores' rating scale, 18 in test mode), named by the age, as the
age button loads them ("My/Textrues/" followed by the age). Byte-for-byte the same on every run.

Each badge is a rounded square in the rating's colour with a white ring and the age followed by
"+" in block digits, the way Chinese app stores show an age rating."""

import os
import sys

from sprite_files import png_bytes, write_sprite_settings

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "My", "Textrues")
SIZE = 192
RADIUS = 36
RING = 10
PIXELS_PER_UNIT = 128

# The rating's colour: green for 8+, blue for 12+, amber for 16+, red for 18+.
AGES = {8: (76, 175, 80), 12: (33, 150, 243), 16: (255, 167, 38), 18: (229, 57, 53)}

# 5 x 7 block glyphs.
GLYPHS = {
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "+": ["00000", "00100", "00100", "11111", "00100", "00100", "00000"],
}


def inside_rounded(x, y, inset):
    """Whether pixel centre (x, y) lies in the square inset by `inset` with rounded corners."""
    lo, hi = inset, SIZE - inset
    r = max(RADIUS - inset, 1)
    px, py = x + 0.5, y + 0.5
    if px < lo or px > hi or py < lo or py > hi:
        return False
    cx = min(max(px, lo + r), hi - r)
    cy = min(max(py, lo + r), hi - r)
    return (px - cx) ** 2 + (py - cy) ** 2 <= r * r


def badge(age, colour):
    rows = [bytearray(SIZE * 4) for _ in range(SIZE)]

    def put(x, y, rgb):
        rows[y][x * 4:x * 4 + 4] = bytes((*rgb, 255))

    for y in range(SIZE):
        for x in range(SIZE):
            if inside_rounded(x, y, RING + 6):
                put(x, y, colour)
            elif inside_rounded(x, y, 6):
                put(x, y, (255, 255, 255))

    text = f"{age}+"
    scale = 9 if len(text) <= 2 else 7
    gap = scale
    width = len(text) * 5 * scale + (len(text) - 1) * gap
    left = (SIZE - width) // 2
    top = (SIZE - 7 * scale) // 2
    for i, char in enumerate(text):
        glyph = GLYPHS[char]
        ox = left + i * (5 * scale + gap)
        for gy, line in enumerate(glyph):
            for gx, bit in enumerate(line):
                if bit != "1":
                    continue
                for y in range(top + gy * scale, top + (gy + 1) * scale):
                    for x in range(ox + gx * scale, ox + (gx + 1) * scale):
                        put(x, y, (255, 255, 255))
    return png_bytes(SIZE, SIZE, rows)


def main():
    os.makedirs(OUT, exist_ok=True)
    for age, colour in AGES.items():
        for char in f"{age}+":
            if char not in GLYPHS:
                sys.exit(f"make_age_pictures: no glyph for {char!r}; nothing more was written")
        path = os.path.join(OUT, f"{age}.png")
        with open(path, "wb") as out:
            out.write(badge(age, colour))
        write_sprite_settings(os.path.join(OUT, f"{age}.json"), PIXELS_PER_UNIT)
        print(f"wrote {os.path.relpath(path)}")


if __name__ == "__main__":
    main()
