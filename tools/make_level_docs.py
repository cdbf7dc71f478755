#!/usr/bin/env python3
"""Writes docs/levels.md: the difficulty curve of the shipped levels and pictures of a few.

Every measure comes from the solver through `huegates levels check`; the board pictures from
`huegates levels render`. The curve is drawn here with the standard library alone.

Run from the repository root after building: tools/make_level_docs.py [build-tests/huegates]
"""

import json
import math
import os
import re
import subprocess
import sys

from sprite_files import RGB, png_bytes

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
DOCS = os.path.join(ROOT, "docs")
SHOWN = [1, 3, 14, 28, 40, 55, 99]

# 3 x 5 digits, for the axis labels.
DIGITS = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111",
    "3": "111001111001111", "4": "101101111001001", "5": "111100111001111",
    "6": "111100111101111", "7": "111001001001001", "8": "111101111101111",
    "9": "111101111001111",
}


class Canvas:
    def __init__(self, width, height, colour):
        self.width, self.height = width, height
        self.rows = [[colour] * width for _ in range(height)]

    def fill(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(self.height, y1)):
            row = self.rows[y]
            for x in range(max(0, x0), min(self.width, x1)):
                row[x] = colour

    def text(self, x, y, digits, colour, scale=2):
        for ch in digits:
            for i, bit in enumerate(DIGITS[ch]):
                if bit == "1":
                    px, py = x + (i % 3) * scale, y + (i // 3) * scale
                    self.fill(px, py, px + scale, py + scale, colour)
            x += 4 * scale

    def save(self, path):
        rows = (bytes(c for p in row for c in p) for row in self.rows)
        with open(path, "wb") as f:
            f.write(png_bytes(self.width, self.height, rows, RGB))


def measure_all(binary):
    """Drags and states searched per shipped level, from one `levels check` run."""
    out = subprocess.run([binary, "levels", "check"], capture_output=True, text=True,
                         check=True).stdout
    found = re.findall(r": ok: (\d+) drags?, (\d+) states searched", out)
    return [(int(d), int(s)) for d, s in found]


def draw_curve(levels, path):
    """Bars: drags per level. Dots: states searched (log scale, right axis)."""
    bar, gap, left, bottom, top = 6, 2, 40, 30, 14
    width = left + len(levels) * (bar + gap) + 40
    height = 260
    plot = height - bottom - top
    c = Canvas(width, height, (250, 250, 247))
    max_drags = max(d for d, _ in levels)
    max_log = math.log10(max(s for _, s in levels))
    for tick in range(0, max_drags + 1, 5):
        y = height - bottom - int(tick / max_drags * plot)
        c.fill(left, y, width - 40, y + 1, (225, 225, 220))
        c.text(8, y - 5, str(tick), (90, 90, 90))
    for power in range(0, int(max_log) + 1):
        y = height - bottom - int(power / max_log * plot)
        c.text(width - 34, y - 5, str(power), (200, 90, 0))
    for i, (drags, states) in enumerate(levels):
        x = left + i * (bar + gap)
        h = int(drags / max_drags * plot)
        c.fill(x, height - bottom - h, x + bar, height - bottom, (0, 114, 178))
        y = height - bottom - int(math.log10(max(states, 1)) / max_log * plot)
        c.fill(x + 1, y - 2, x + bar - 1, y + 2, (213, 94, 0))
        if (i + 1) % 10 == 0:
            c.text(x - 4, height - bottom + 6, str(i + 1), (90, 90, 90))
    c.fill(left, height - bottom, width - 40, height - bottom + 1, (90, 90, 90))
    c.save(path)


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-tests", "huegates")
    levels_dir = os.path.join(ROOT, "assets", "levels")
    with open(os.path.join(levels_dir, "index.json")) as f:
        files = json.load(f)["levels"]
    os.makedirs(os.path.join(DOCS, "levels"), exist_ok=True)
    levels = measure_all(binary)
    if len(levels) != len(files):
        sys.exit("levels check did not pass every shipped level; fix that first")
    draw_curve(levels, os.path.join(DOCS, "levels", "curve.png"))
    for n in SHOWN:
        subprocess.run([binary, "levels", "render", os.path.join(levels_dir, files[n - 1]),
                        os.path.join(DOCS, "levels", f"level{n:03d}.png")],
                       check=True, capture_output=True)
    hardest = max(range(len(levels)), key=lambda i: levels[i][1])
    lines = [
        "# The shipped levels",
        "",
        f"{len(files)} levels, made by `tools/levelgen` from the plan `tools/levelgen/levels.json`",
        "(one seed and one set of settings per level) and proven winnable by",
        "`huegates levels check`, which solves each one and plays the solution through the game.",
        "This page is written by `tools/make_level_docs.py`.",
        "",
        "## Difficulty curve",
        "",
        "Blue bars: the shortest solution in drags (left axis). Orange marks: placements the",
        "solver searched to find it, as a power of ten (right axis). Every fifth level, and each",
        "level that brings in something new, is a dip for relief.",
        "",
        "![drags and states per level](levels/curve.png)",
        "",
        f"The hardest search is level {hardest + 1}: {levels[hardest][1]} states for "
        f"{levels[hardest][0]} drags.",
        "",
        "## Hints",
        "",
        "From level 4 the Hint booster shows, by the tutorial's hand, the first drag of a",
        "shortest solution from the board as the player left it (3 on a fresh install, then",
        "1000 coins or a rewarded video each, in its dialog or the shop). It searches with the",
        "solver, guided by the blocks left, within a budget of placements: at the starts above it",
        "looks at a few hundred placements at most. `huegates levels hint FILE` prints the hint",
        "at a level's start, and `huegates levels check --hints` (run by CI) plays every level by",
        "hints alone, from its start and from random positions, each won in exactly as many",
        "drags as the breadth-first solver finds shortest from there. A level a designer makes",
        "needs nothing more for its hints: a level that `levels check` passes has them.",
        "",
        "## What each level brings in",
        "",
    ]
    with open(os.path.join(ROOT, "tools", "levelgen", "levels.json")) as f:
        plan = json.load(f)["levels"]
    for i, entry in enumerate(plan):
        if entry.get("introduces"):
            lines.append(f"- level {i + 1}: {', '.join(entry['introduces'])}")
    lines += ["", "## A few boards", "",
              "Walls dark, floor light, gates as bars of their colour on the wall, blocks in",
              "theirs; the white mark on a block's anchor cell shows its drag axis (a cross for a",
              "block that moves both ways).", ""]
    for n in SHOWN:
        d, s = levels[n - 1]
        lines += [f"Level {n} ({d} drags, {s} states):", "",
                  f"![level {n}](levels/level{n:03d}.png)", ""]
    with open(os.path.join(DOCS, "levels.md"), "w") as f:
        f.write("\n".join(lines))
    print(f"wrote docs/levels.md and {len(SHOWN) + 1} pictures")
    return 0


if __name__ == "__main__":
    sys.exit(main())
