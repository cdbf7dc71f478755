#!/usr/bin/env python3
"""Writes the scenario scripts that bench/compare.sh measures, into bench/scenarios/.

The scenes are one of the largest shipped boards in play (level 134: 9 x 11 cells, 8 blocks, 7
gate cells, as many as in the scene the floor's draw list was read from):
  drag.hgs   one block pressed, dragged back and forth along its row for 600 frames (a
             triangle wave of 0.4 cells either side, so it never reaches a gate), released;
  idle.hgs   the same board left alone for 600 frames, with only the clock ticking;
  setup.hgs  the board loaded and nothing else: what the two above cost before their frames;
  one.hgs    the game started, one frame, exit.
The same input every run; rerun this after changing the scenes or the levels (the tests run the
scenes, so a level set they no longer fit fails there).
"""
import pathlib

HERE = pathlib.Path(__file__).resolve().parent / "scenarios"
FRAMES = 600
PERIOD = 40  # frames for one swing there and back
REACH = 0.4  # cells either side of the start
BLOCK = (-2, 2)  # the small block of level 134 that moves along its row, free on both sides
BLOCK_INDEX = 3  # its place among the board's blocks

LEVEL = [
    "frames 2",
    "call GameManager.SaveCurrentLevel 134",
    "call GameManager.LoadGame",
    "frames 2",
    "expect board.count == 8",
]


def offset(frame):
    phase = (frame % PERIOD) / PERIOD  # 0..1
    wave = 4 * phase if phase < 0.25 else 2 - 4 * phase if phase < 0.75 else 4 * phase - 4
    return REACH * wave


def drag():
    x, y = BLOCK
    at = f"board.blocks.{BLOCK_INDEX}"
    out = LEVEL + [f"expect {at}.x == {x}", f"expect {at}.y == {y}", f"press {x} {y}", "frames 1"]
    for frame in range(1, FRAMES + 1):
        out += [f"move {x + offset(frame):.4f} {y}", "frames 1"]
        if frame == PERIOD // 4:  # at the first swing's far end: the block follows the pointer
            out += [f"expect {at}.x > {x + REACH / 2}"]
    out += ["release", "frames 30", "expect board.count == 8", "expect state == Playing"]
    return out


def idle():
    return LEVEL + [f"frames {FRAMES}", "expect board.count == 8", "expect state == Playing"]


def setup():
    return LEVEL


def one():
    return ["frames 1"]


def write(name, lines, what):
    header = [f"# {what}", "# Written by bench/make_scenarios.py; edit that, not this."]
    (HERE / name).write_text("\n".join(header + lines) + "\n", encoding="utf-8")


HERE.mkdir(exist_ok=True)
write("drag.hgs", drag(), "Level 134 in play: one block dragged back and forth for 600 frames.")
write("idle.hgs", idle(), "Level 134 in play, left alone for 600 frames: only the clock ticks.")
write("setup.hgs", setup(), "Level 134 loaded, nothing else: the cost the measured scenes share.")
write("one.hgs", one(), "The game started, one frame, exit.")
