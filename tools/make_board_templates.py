#!/usr/bin/env python3
"""Writes the board's object templates and catalogues from the shape table.

The table is board/model/shapes.json, which the level model is built from too.

Blocks: every shape in every rotation, its cells rotated clockwise on screen and moved so the
bounding box starts at (0, 0). The root sits at the centre of the anchor cell (the first
covered cell in reading order), so snapping the root to a floor cell keeps every cell on the
grid. Gates: the three opening lengths in the four walls. Walls: the eight pieces of the ring,
the wall that stands inside it and the hole in its floor. Also
the floor cell, the colour materials and the four catalogues.

Run from the repository root: tools/make_board_templates.py
"""

import json
import os
import sys

import json_layout

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

# The shape table the level model is built from: shape name -> unrotated cells.
SHAPE_TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "board", "model",
                           "shapes.json")
with open(SHAPE_TABLE, encoding="utf-8") as table:
    SHAPES = {shape["name"]: [tuple(cell) for cell in shape["cells"]]
              for shape in json.load(table)["shapes"]}
ROTATIONS = ["None", "Rotate90", "Rotate180", "Rotate270"]
GATES = {"Gate1": 1, "Gate2": 2, "Gate3": 3}
# The eight pieces of the wall ring, then the two that stand inside it: a free-standing wall
# (map value -1) and a hole in the floor (below -1). Each covers its cell with a collider, so a
# hole stops a dragged block as a wall does; it is drawn as a pit.
RING_BRICKS = ["TopLeftCorner", "TopSide", "TopRightCorner", "RightSide",
               "BottomRightCorner", "BottomSide", "BottomLeftCorner", "LeftSide"]
BRICKS = RING_BRICKS + ["Inner", "Hole"]

# Every board keeps its colours, and the floor, at least a CIEDE2000 of 20 apart for normal
# eyes and under simulated protanopia, deuteranopia and tritanopia (tools/colour/, enforced by
# the level generator). Started from the Okabe-Ito colours and moved until ids 1, 3, 4, 5, 7
# and 8 keep 21 from each other and the floor, so a board can show six; 2, 6 and 9 go with
# some of them and never sit close to the light floor.
COLORS = [
    ("Vermillion", "#D25A00"), ("SteelBlue", "#3C87B4"), ("BluishGreen", "#02A47C"),
    ("Yellow", "#F0E442"), ("Blue", "#16609A"), ("Orange", "#E69F00"),
    ("Violet", "#C876F9"), ("Graphite", "#4D4D4D"), ("Peach", "#FFE1C3"),
]

# A block's colliders stop this far inside its outer edge, so neighbouring blocks and walls
# never touch at rest; between two cells of the same block they meet, so a press anywhere on
# the drawn cells picks the block.
OUTER_INSET = 0.02
GATE_NEAR, GATE_FAR = 0.02, 0.2
# The strip reaches this far past each end of the opening. A block's middle ray runs exactly
# along the seam of two gates set side by side, and a ray that only grazes a collider's edge
# misses it; the overlap puts the seam inside both strips. It stays well under the 0.05 of a
# cell between a block's outer ray and its edge, so no ray reaches a neighbouring gate.
GATE_OVERHANG = 0.02


def gate_layer():
    """The number of the physics layer named "Gate", from the physics settings."""
    with open(os.path.join(ROOT, "physics.json"), encoding="utf-8") as f:
        settings = json.load(f)
    for entry in settings.get("layers", []):
        if entry.get("name") == "Gate":
            return entry["layer"]
    sys.exit("assets/physics.json names no layer \"Gate\"")


GATE_LAYER = gate_layer()


def r3(v):
    return round(v, 4) + 0.0


def rotate_cw(cells):
    """One quarter turn clockwise on screen (rows grow downward), normalised to (0, 0)."""
    height = max(r for _, r in cells) + 1
    turned = [(height - 1 - r, c) for c, r in cells]
    return normalise(turned)


def normalise(cells):
    min_c = min(c for c, _ in cells)
    min_r = min(r for _, r in cells)
    return sorted(((c - min_c, r - min_r) for c, r in cells), key=lambda cr: (cr[1], cr[0]))


def rotated(shape, turns):
    cells = normalise(SHAPES[shape])
    for _ in range(turns):
        cells = rotate_cw(cells)
    return cells


def local_of(cell, anchor):
    """Position of a cell's centre relative to the anchor cell's centre (y up)."""
    return [r3(cell[0] - anchor[0]), r3(-(cell[1] - anchor[1])), 0]


def sprite(obj_id, name, path, order, position=(0, 0, 0), rotation=0, scale=(1, 1, 1),
           color=None, active=True):
    fields = {"sprite": path, "sortingOrder": order}
    if color:
        fields["color"] = color
    return {"id": obj_id, "name": name, "active": active, "position": list(position),
            "rotation": rotation, "scale": list(scale),
            "components": [{"type": "SpriteRenderer", "fields": fields}]}


def cell_collider(cell, cells, anchor):
    """The box of one covered cell: out to the cell's edge where another cell of the block
    lies beyond it, OUTER_INSET short of it on the block's outer edge."""
    column, row = cell
    covered = set(cells)

    def reach(neighbour):
        return 0.5 if neighbour in covered else 0.5 - OUTER_INSET

    left, right = reach((column - 1, row)), reach((column + 1, row))
    top, bottom = reach((column, row - 1)), reach((column, row + 1))
    x, y, _ = local_of(cell, anchor)
    return {"type": "BoxCollider2D",
            "fields": {"size": [r3(left + right), r3(top + bottom)],
                       "offset": [r3(x + (right - left) / 2), r3(y + (top - bottom) / 2)]}}


def block_template(shape, rotation_index):
    rotation = ROTATIONS[rotation_index]
    cells = rotated(shape, rotation_index)
    anchor = cells[0]
    width = max(c for c, _ in cells) + 1
    height = max(r for _, r in cells) + 1
    centre = [r3((width - 1) / 2 - anchor[0]), r3(-((height - 1) / 2 - anchor[1])), 0]
    colliders = [cell_collider(cell, cells, anchor) for cell in cells]
    # The arrows belong to the unrotated shape and turn with it: a quarter-turned template
    # shows its "HorizontalArrow" pointing up and down.
    arrow_turn = -90 * rotation_index
    key = f"{shape}_{rotation}"
    # One picture per shape and rotation, drawn over the shape's bounding box.
    art = f"sprites/blocks/{key}"
    shadow_at = [centre[0] + 0.04, centre[1] - 0.08, 0]
    return {
        "name": f"Block_{key}", "id": "root", "tag": "Block", "layer": "Default",
        "components": [
            {"type": "Block", "fields": {"width": width, "height": height,
                                         "mainSprite": "@body", "shadowSprite": "@shadow",
                                         "draggingObj": "@dragging"}},
            *colliders,
        ],
        "children": [
            {"name": "Center", "position": centre},
            sprite("shadow", "Shadow", art, 1, position=shadow_at),
            sprite("body", "Body", art, 2, position=centre),
            sprite("harrow", "HorizontalArrow", "sprites/arrow_horizontal", 3, position=centre,
                   rotation=arrow_turn),
            sprite("varrow", "VerticalArrow", "sprites/arrow_vertical", 3, position=centre,
                   rotation=arrow_turn),
            sprite("dragging", "Dragging", "sprites/block_dragging", 4, position=centre,
                   scale=(width, height, 1), active=False),
        ],
    }


def gate_geometry(rotation, length):
    """Centre of the opening and the collider strip, relative to the anchor cell's centre.

    The opening runs right from the anchor in top and bottom walls and down in side walls;
    the strip lies along the wall edge that faces the floor, GATE_NEAR to GATE_FAR beyond it,
    over the whole opening and GATE_OVERHANG past both of its ends.
    """
    depth = GATE_FAR - GATE_NEAR
    inset = 0.5 - (GATE_NEAR + GATE_FAR) / 2
    along = (length - 1) / 2
    span = r3(length + 2 * GATE_OVERHANG)
    if rotation in ("None", "Rotate180"):  # bottom wall (floor above) / top wall (floor below)
        sign = 1 if rotation == "None" else -1
        return [r3(along), 0, 0], [r3(along), r3(sign * inset)], [span, r3(depth)]
    sign = -1 if rotation == "Rotate90" else 1  # right wall (floor left) / left wall
    return [0, r3(-along), 0], [r3(sign * inset), r3(-along)], [r3(depth), span]


def gate_template(name, rotation):
    length = GATES[name]
    centre, strip_offset, strip_size = gate_geometry(rotation, length)
    horizontal = rotation in ("None", "Rotate180")
    scale = (length, 1, 1) if horizontal else (1, length, 1)
    return {
        "name": f"{name}_{rotation}", "id": "root",
        "components": [{"type": "Gate", "fields": {"gateLength": length,
                                                    "mainSprite": "@body",
                                                    "shadowSprite": "@shadow"}}],
        "children": [
            {"name": "Center", "position": centre},
            {"name": "Opening", "tag": "Gate", "layer": GATE_LAYER,
             "components": [{"type": "BoxCollider2D",
                             "fields": {"size": strip_size, "offset": strip_offset}}]},
            sprite("shadow", "Shadow", "sprites/gate", 1,
                   position=[centre[0] + 0.04, centre[1] - 0.06, 0], scale=scale),
            sprite("body", "Body", "sprites/gate", 2, position=centre, scale=scale),
        ],
    }


def brick_sprite(kind):
    return "sprites/hole" if kind == "Hole" else f"sprites/wall_{kind}"


def brick_template(kind):
    return {
        "name": f"Brick_{kind}", "id": "root", "layer": "Default",
        "components": [
            {"type": "Brick", "fields": {"type": kind}},
            {"type": "BoxCollider2D", "fields": {"size": [1, 1], "offset": [0, 0]}},
        ],
        "children": [sprite("body", "Body", brick_sprite(kind), 0)],
    }


def plane_template():
    return {"name": "Plane", "id": "root",
            "components": [{"type": "SpriteRenderer",
                            "fields": {"sprite": "sprites/floor", "sortingOrder": -1}},
                           {"type": "Plane"}]}


def hex_to_rgba(text, alpha=1.0):
    text = text.lstrip("#")
    return [r3(int(text[i:i + 2], 16) / 255) for i in (0, 2, 4)] + [alpha]


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(json_layout.dumps(data, indent=2) + "\n")


def main():
    no_turn = {"rotation": [0, 0, 0], "offset": [0, 0, 0]}
    block_configs = []
    for shape in SHAPES:
        for index, rotation in enumerate(ROTATIONS):
            write(f"templates/blocks/{shape}_{rotation}.json", block_template(shape, index))
            block_configs.append({"name": shape, "rotate": rotation,
                                  "template": f"templates/blocks/{shape}_{rotation}",
                                  "transform": no_turn})
    write("catalogues/BlockConfig.json", {"blockConfigs": block_configs})

    gate_configs = []
    for name in GATES:
        for rotation in ROTATIONS:
            write(f"templates/gates/{name}_{rotation}.json", gate_template(name, rotation))
            gate_configs.append({"name": name, "rotate": rotation,
                                 "template": f"templates/gates/{name}_{rotation}",
                                 "transform": no_turn})
    write("catalogues/GateConfig.json", {"gateConfigs": gate_configs})

    brick_configs = []
    for kind in BRICKS:
        write(f"templates/bricks/{kind}.json", brick_template(kind))
        brick_configs.append({"type": kind, "template": f"templates/bricks/{kind}",
                              "transform": no_turn})
    write("catalogues/BrickConfig.json", {"brickConfigs": brick_configs})

    write("templates/Plane.json", plane_template())

    color_configs = []
    for index, (name, hex_color) in enumerate(COLORS, start=1):
        write(f"materials/colors/{index}.json", {"name": name, "color": hex_to_rgba(hex_color)})
        shade = [r3(c * 0.45) for c in hex_to_rgba(hex_color)[:3]] + [0.6]
        write(f"materials/colors/{index}_shadow.json", {"name": f"{name}Shadow", "color": shade})
        color_configs.append({"colorId": index, "material": f"materials/colors/{index}",
                              "shadowMaterial": f"materials/colors/{index}_shadow",
                              "symbol": f"sprites/symbols/{index}"})
    write("catalogues/ColorConfig.json", {"colorConfigs": color_configs})
    return 0


if __name__ == "__main__":
    sys.exit(main())
