#!/usr/bin/env python3
"""Writes the scenario scripts that bench/compare.sh measures, into bench/scenarios/.

The scenes are one of the larger shipped boards in play (level 62: 8 x 11 cells with its walls,
6 blocks, 7 gate cells):
  drag.hgs   one block pressed, dragged back and forth along its row for 600 frames (a
             triangle wave of 0.4 cells either side, so it never reaches a gate), released;
  idle.hgs   the same board left alone for 600 frames, with only the clock ticking;
  setup.hgs  the board loaded and nothing else: what the two above cost before their frames;
  one.hgs    the game started, one frame, exit.
The same input every run; rerun this after changing the scenes.
"""
import pathlib

HERE = pathlib.Path(__file__).resolve().parent / "scenarios"
FRAMES = 600
PERIOD = 40  # frames for one swing there and back
REACH = 0.4  # cells either side of the start
BLOCK = (0.5, 2)  # a cell of level 62's purple V3 block, which moves along its row
BLOCK_INDEX = 2  # its place among the board's blocks
BLOCKS = 6

LEVEL = [
    "frames 2",
    "call GameManager.SaveCurrentLevel 62",
    "call GameManager.LoadGame",
    "frames 2",
    f"expect board.count == {BLOCKS}",
]


def offset(frame):
    phase = (frame % PERIOD) / PERIOD  # 0..1
    wave = 4 * phase if phase < 0.25 else 2 - 4 * phase if phase < 0.75 else 4 * phase - 4
    return REACH * wave


def drag():
    x, y = BLOCK
    out = LEVEL + [f"press {x} {y}", "frames 1"]
    for frame in range(1, FRAMES + 1):
        out += [f"move {x + offset(frame):.4f} {y}", "frames 1"]
        if frame == PERIOD // 2:  # past the first swing right: the block followed the pointer
            out += [f"expect board.blocks.{BLOCK_INDEX}.x > -0.45"]
    out += ["release", "frames 30", f"expect board.count == {BLOCKS}", "expect state == Playing"]
    return out


def idle():
    return LEVEL + [f"frames {FRAMES}", f"expect board.count == {BLOCKS}",
                    "expect state == Playing"]


def setup():
    return LEVEL


def one():
    return ["frames 1"]


def write(name, lines, what):
    header = [f"# {what}", "# Written by bench/make_scenarios.py; edit that, not this."]
    (HERE / name).write_text("\n".join(header + lines) + "\n", encoding="utf-8")


HERE.mkdir(exist_ok=True)
write("drag.hgs", drag(), "Level 62 in play: one block dragged back and forth for 600 frames.")
write("idle.hgs", idle(), "Level 62 in play, left alone for 600 frames: only the clock ticks.")
write("setup.hgs", setup(), "Level 62 loaded, nothing else: the cost the measured scenes share.")
write("one.hgs", one(), "The game started, one frame, exit.")
