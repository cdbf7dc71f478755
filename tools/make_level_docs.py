#!/usr/bin/env python3
"""Writes docs/levels.md: the difficulty curve of the shipped levels and a picture of every tenth.

The measures come from the level generator (`hg_levelgen --measures docs/levels/measures.json`),
checked against the solver through `huegates levels check`; the board pictures from
`huegates levels render`. The curves are drawn here with the standard library alone.

Run from the repository root after building and generating:
    tools/make_level_docs.py [build/huegates]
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
MEASURES = os.path.join(DOCS, "levels", "measures.json")

# 3 x 5 digits, for the axis labels.
DIGITS = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111",
    "3": "111001111001111", "4": "101101111001001", "5": "111100111001111",
    "6": "111100111101111", "7": "111001001001001", "8": "111101111101111",
    "9": "111101111001111", "%": "101001010100101",
}
BACKGROUND = (250, 250, 247)
GRID = (225, 225, 220)
INK = (90, 90, 90)
BLUE = (0, 114, 178)
ORANGE = (213, 94, 0)
GREEN = (0, 158, 115)
PURPLE = (204, 121, 167)
BAND = (220, 236, 226)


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


def checked_measures(binary):
    """Drags and states searched per shipped level, from one `levels check` run."""
    out = subprocess.run([binary, "levels", "check"], capture_output=True, text=True,
                         check=True).stdout
    found = re.findall(r": ok: (\d+) drags?, (\d+) states searched", out)
    return [(int(d), int(s)) for d, s in found]


BAR, GAP, LEFT, RIGHT = 2, 1, 44, 16
PANEL, PAD = 110, 22


def panel(c, top, levels, value, top_value, ticks, colour, bars=True, band=None, label="",
          ):
    """One measure against the level number: bars (or marks) from a zero line."""
    bottom = top + PANEL
    width = c.width
    if band:
        lo, hi = band
        c.fill(LEFT, bottom - int(hi / top_value * PANEL), width - RIGHT,
               bottom - int(lo / top_value * PANEL), BAND)
    for tick in ticks:
        y = bottom - int(tick / top_value * PANEL)
        c.fill(LEFT, y, width - RIGHT, y + 1, GRID)
        c.text(4, y - 5, str(tick) + label, INK)
    for i, level in enumerate(levels):
        x = LEFT + i * (BAR + GAP)
        v = min(value(level), top_value)
        h = int(v / top_value * PANEL)
        if bars:
            c.fill(x, bottom - h, x + BAR, bottom, colour)
        else:
            c.fill(x, bottom - h - 1, x + BAR, bottom - h + 2, colour)
    c.fill(LEFT, bottom, width - RIGHT, bottom + 1, INK)


def draw_curves(levels, path):
    """Five panels over the level number: drags, states (log10), stuck, chain, spare clock."""
    width = LEFT + len(levels) * (BAR + GAP) + RIGHT
    height = 5 * (PANEL + PAD) + 20
    c = Canvas(width, height, BACKGROUND)
    max_drags = max(l["drags"] for l in levels)
    top = 8
    panel(c, top, levels, lambda l: l["drags"], max_drags, range(0, max_drags + 1, 5), BLUE)
    top += PANEL + PAD
    max_log = max(1, math.ceil(math.log10(max(l["states"] for l in levels))))
    panel(c, top, levels, lambda l: math.log10(max(l["states"], 1)), max_log,
          range(0, max_log + 1), ORANGE, bars=False)
    top += PANEL + PAD
    max_stuck = max(2, max(l["stuck"] for l in levels))
    panel(c, top, levels, lambda l: l["stuck"], max_stuck, range(0, max_stuck + 1, 2), GREEN)
    top += PANEL + PAD
    max_chain = max(2, max(l["chain"] for l in levels))
    panel(c, top, levels, lambda l: l["chain"], max_chain, range(0, max_chain + 1, 2), PURPLE)
    top += PANEL + PAD
    panel(c, top, levels, lambda l: 100 * l["spare"], 100, range(0, 101, 30), INK, bars=False,
          band=(30, 60), label="%")
    for i in range(9, len(levels), 10):
        x = LEFT + i * (BAR + GAP)
        if (i + 1) % 50 == 0:
            c.text(x - 8, height - 16, str(i + 1), INK)
        c.fill(x, height - 22, x + 1, height - 18, INK)
    c.save(path)


def spearman(xs, ys):
    def ranks(v):
        order = sorted(range(len(v)), key=lambda i: v[i])
        r = [0.0] * len(v)
        i = 0
        while i < len(order):
            j = i
            while j + 1 < len(order) and v[order[j + 1]] == v[order[i]]:
                j += 1
            for k in range(i, j + 1):
                r[order[k]] = (i + j) / 2
            i = j + 1
        return r
    rx, ry = ranks(xs), ranks(ys)
    mx, my = sum(rx) / len(rx), sum(ry) / len(ry)
    num = sum((a - mx) * (b - my) for a, b in zip(rx, ry))
    den = math.sqrt(sum((a - mx) ** 2 for a in rx) * sum((b - my) ** 2 for b in ry))
    return num / den if den else 0.0


def summary_rows(levels):
    rows = ["| levels | drags (mean) | stuck (mean) | levels with a block to move aside | "
            "chain (mean) | states (max) | spare clock (min–max) | board sizes |",
            "|---|---|---|---|---|---|---|---|"]
    for start in range(0, len(levels), 50):
        part = levels[start:start + 50]
        mean = lambda key: sum(l[key] for l in part) / len(part)
        sizes = sorted({f"{l['board'][0]}×{l['board'][1]}" for l in part})
        aside = sum(1 for l in part if l["stuck"] > 0)
        rows.append(
            f"| {start + 1}–{start + len(part)} | {mean('drags'):.1f} | {mean('stuck'):.1f} | "
            f"{aside} of {len(part)} | {mean('chain'):.1f} | {max(l['states'] for l in part)} | "
            f"{100 * min(l['spare'] for l in part):.0f}–{100 * max(l['spare'] for l in part):.0f} % | "
            f"{len(sizes)} |")
    return rows


def level_table(levels):
    rows = ["| level | board | blocks | walls | holes | drags | states | stuck | chain | clock | "
            "spare | brings |", "|---|---|---|---|---|---|---|---|---|---|---|---|"]
    for l in levels:
        new = ", ".join(l["introduces"] + l["brings"])
        rows.append(f"| {l['level']} | {l['board'][0]}×{l['board'][1]} | {l['blocks']} | "
                    f"{l['walls']} | {l['holes']} | {l['drags']} | {l['states']} | {l['stuck']} | "
                    f"{l['chain']} | {l['limit']} s | {100 * l['spare']:.0f} % | {new} |")
    return rows


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "huegates")
    levels_dir = os.path.join(ROOT, "assets", "levels")
    with open(os.path.join(levels_dir, "index.json")) as f:
        files = json.load(f)["levels"]
    with open(MEASURES) as f:
        levels = json.load(f)["levels"]
    if [l["file"] for l in levels] != files:
        sys.exit(f"{MEASURES} is not of the shipped levels; run hg_levelgen --measures again")
    checked = checked_measures(binary)
    if len(checked) != len(files):
        sys.exit("levels check did not pass every shipped level; fix that first")
    for l, (drags, _) in zip(levels, checked):
        if l["drags"] != drags:
            sys.exit(f"{l['file']}: the generator measured {l['drags']} drags, the check "
                     f"{drags}; run hg_levelgen --measures again")
    os.makedirs(os.path.join(DOCS, "levels"), exist_ok=True)
    draw_curves(levels, os.path.join(DOCS, "levels", "curve.png"))
    shown = list(range(10, len(files) + 1, 10))
    for name in os.listdir(os.path.join(DOCS, "levels")):
        if re.fullmatch(r"level\d{3}\.png", name):
            os.remove(os.path.join(DOCS, "levels", name))
    for n in shown:
        subprocess.run([binary, "levels", "render", os.path.join(levels_dir, files[n - 1]),
                        os.path.join(DOCS, "levels", f"level{n:03d}.png")],
                       check=True, capture_output=True)
    with open(os.path.join(ROOT, "tools", "levelgen", "levels.json")) as f:
        rule = json.load(f)
    pace = rule["paceSeconds"]
    numbers = [l["level"] for l in levels]
    hardest = max(levels, key=lambda l: l["states"])
    dips = [l for l in levels if l["level"] % 5 == 0]
    others = [l for l in levels if l["level"] % 5 != 0]
    mean = lambda ls, key: sum(l[key] for l in ls) / len(ls)
    aside_after_15 = [l for l in levels if l["level"] > 15]
    first_aside = next(l["level"] for l in levels if l["stuck"] > 0)
    lines = [
        "# The shipped levels",
        "",
        f"{len(files)} levels, made by `tools/levelgen` from the plan `tools/levelgen/levels.json`",
        "(one seed and one set of settings per level) and proven winnable by",
        "`huegates levels check`, which solves each one and plays the solution through the game.",
        "This page is written by `tools/make_level_docs.py` from the measures the generator",
        "writes to `docs/levels/measures.json`.",
        "",
        "## What makes a level hard",
        "",
        "- **drags**: the shortest solution, in drags.",
        "- **states**: placements the breadth-first solver searched to find it.",
        "- **stuck**: blocks left on the board by a player who only ever takes an open exit (a",
        "  drag that lets a block out) until none is open. Above 0, the level needs a block",
        "  moved out of the way.",
        "- **chain**: the longest chain of blocks that wait for each other. The player lets out",
        "  every block whose exit is open, round after round, moving blocks aside the shortest",
        "  way only when no exit is open; the chain is the number of rounds after the first.",
        "- **spare clock**: the share of the clock left to a player who plays the shortest",
        f"  solution at {pace:g} s a drag. The plan sets every clock by one rule: the least "
        f"multiple of {rule['roundTo']} s",
        f"  that leaves at least a share falling from {100 * rule['spareFirst']:.0f} % at level 1"
        f" to {100 * rule['spareLast']:.0f} % at the last",
        f"  (whole seconds where the multiple would leave more than "
        f"{100 * rule['spareMost']:.0f} %), and never under {rule.get('leastSeconds', 0)} s:",
        "  a first look at a board, and the tutorial's hand, take time the drags do not count,",
        "  so the shortest levels leave more.",
        "",
        "## Difficulty curve",
        "",
        "From the top: drags (blue), states as a power of ten (orange), stuck blocks (green),",
        "chain (purple) and the spare clock (grey marks, the 30–60 % band shaded), against the",
        "level number (a tick every 10 levels, numbered every 50). Every fifth level is a",
        "planned dip for relief.",
        "",
        "![the measures per level](levels/curve.png)",
        "",
        f"- Rank correlation with the level number: drags {spearman(numbers, [l['drags'] for l in levels]):.2f}, "
        f"stuck {spearman(numbers, [l['stuck'] for l in levels]):.2f}, "
        f"chain {spearman(numbers, [l['chain'] for l in levels]):.2f}, "
        f"states {spearman(numbers, [l['states'] for l in levels]):.2f}.",
        f"- Every fifth level against the others: {mean(dips, 'drags'):.1f} drags against "
        f"{mean(others, 'drags'):.1f}, {mean(dips, 'stuck'):.1f} stuck against "
        f"{mean(others, 'stuck'):.1f}.",
        f"- The first level with a block to move aside is level {first_aside}; after level 15,"
        f" {sum(1 for l in aside_after_15 if l['stuck'] > 0)} of {len(aside_after_15)} levels"
        " have one.",
        f"- Spare clock: {100 * min(l['spare'] for l in levels):.0f} % to "
        f"{100 * max(l['spare'] for l in levels):.0f} %.",
        f"- The hardest search is level {hardest['level']}: {hardest['states']} states for "
        f"{hardest['drags']} drags.",
        "",
    ] + summary_rows(levels) + [
        "",
        "## Hints",
        "",
        "From level 4 the Hint booster shows, by the tutorial's hand, the first drag of a",
        "shortest solution from the board as the player left it (3 on a fresh install, then",
        "1000 coins or a rewarded video each, in its dialog or the shop). It searches with the",
        "solver, guided by the blocks left, within a budget of placements; the generator keeps",
        "only boards whose hint that search finds from the start within the game's budget.",
        "`huegates levels hint FILE` prints the hint at a level's start, and `huegates levels",
        "check --hints` (run by CI) plays every level by hints alone, from its start and from",
        "random positions, each won in exactly as many drags as the breadth-first solver finds",
        "shortest from there.",
        "",
        "## What each level brings in",
        "",
        "New elements (with a tip the first time), then new combinations of what was met:",
        "",
    ]
    for l in levels:
        if l["introduces"] or l["brings"]:
            lines.append(f"- level {l['level']}: {', '.join(l['introduces'] + l['brings'])}")
    lines += ["", "## Every tenth board", "",
              "Walls dark, floor light, gates as bars of their colour on the wall, blocks in",
              "theirs; the white mark on a block's anchor cell shows its drag axis (a cross for a",
              "block that moves both ways).", ""]
    for n in shown:
        l = levels[n - 1]
        lines += [f"Level {n} ({l['board'][0]}×{l['board'][1]}, {l['blocks']} blocks, "
                  f"{l['drags']} drags, {l['stuck']} stuck, chain {l['chain']}, "
                  f"{l['limit']} s):", "",
                  f"![level {n}](levels/level{n:03d}.png)", ""]
    lines += ["## Every level", "", "<details><summary>The measures of all "
              f"{len(levels)} levels</summary>", ""] + level_table(levels) + ["", "</details>", ""]
    with open(os.path.join(DOCS, "levels.md"), "w") as f:
        f.write("\n".join(lines))
    print(f"wrote docs/levels.md and {len(shown) + 1} pictures")
    return 0


if __name__ == "__main__":
    sys.exit(main())
