#!/usr/bin/env python3
"""Draws the board's sprites into assets/sprites/ as PNG files.

Everything is drawn from signed distances (positive inside a shape, in pixels), which gives
smooth, anti-aliased edges and lets the shading follow each edge's direction. Only the Python
standard library is used, so the script runs anywhere the game builds.

  blocks/<Shape>_<Rotation>  every shape in every rotation, over its bounding box; greyscale,
                             because the block's colour material tints it when drawn
  arrow_horizontal / _vertical, block_dragging, gate (greyscale, tinted too), floor,
  wall_<BrickType>           the eight pieces of the wall ring and the wall inside it, one cell
                             each
  hole                       a hole in the floor inside the ring: a pit, one cell
  ui/...                     the screens' art: coin, heart, infinity badge, the three booster
                             icons (freeze, hammer, magic), lock, a 9-slice dialog card and
                             button (greyscale, tinted by the image's colour), count and plus
                             badges, confetti, a dimmed background and the tutorial's hand

Each PNG gets a settings file beside it saying 128 pixels make one world unit (the game's
default is 100), so a cell is exactly 128 pixels; the 9-slice pictures also give the border
that keeps its size while their middle stretches.

The output is the same, byte for byte, on every run.

Run from the repository root: tools/make_sprites.py
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # leave no __pycache__ in tools/
from sprite_files import png_bytes, write_sprite_settings  # noqa: E402

# The cell sets come from the template builder so a sprite always covers the cells its
# template's colliders cover.
try:
    from make_board_templates import BRICKS, ROTATIONS, SHAPES, brick_sprite, rotated
except ImportError as missing:
    sys.exit(f"make_sprites: cannot read the shape table from tools/make_board_templates.py "
             f"({missing}); no sprites were written")

# The pieces drawn as stone walls; the hole gets a picture of its own.
WALL_BRICKS = [kind for kind in BRICKS if brick_sprite(kind).startswith("sprites/wall_")]

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sprites")
CELL = 128  # pixels per world unit, and so per board cell

# Blocks: the gap keeps two touching blocks apart (twice this between them); the radius rounds
# the shape's outer corners.
BLOCK_GAP = 4.0
BLOCK_RADIUS = 20.0


class Image:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.rows = [bytearray(width * 4) for _ in range(height)]

    def set(self, x, y, rgb, alpha):
        """Colour channels 0..1, alpha 0..1."""
        row, i = self.rows[y], x * 4
        row[i] = to_byte(rgb[0])
        row[i + 1] = to_byte(rgb[1])
        row[i + 2] = to_byte(rgb[2])
        row[i + 3] = to_byte(alpha)


def to_byte(v):
    return max(0, min(255, int(round(v * 255))))


written = []


def save(name, image, border=None):
    """Writes the PNG and its settings; `border` is (left, bottom, right, top) in pixels."""
    path = os.path.join(OUT, name + ".png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = png_bytes(image.width, image.height, image.rows)
    with open(path, "wb") as f:
        f.write(data)
    write_sprite_settings(os.path.join(OUT, name + ".json"), CELL, border)
    written.append((os.path.relpath(path), len(data), image.width, image.height))


# --- small maths ------------------------------------------------------------------------------

def clamp01(v):
    return 0.0 if v < 0 else 1.0 if v > 1 else v


def smoothstep(e0, e1, v):
    t = clamp01((v - e0) / (e1 - e0))
    return t * t * (3 - 2 * t)


def coverage(sd):
    """Anti-aliased coverage of a pixel whose centre lies `sd` pixels inside an edge."""
    return clamp01(sd + 0.5)


def rounded_rect(px, py, x0, y0, x1, y1, radius):
    """Signed distance into a rounded rectangle and the outward normal of the nearest edge.

    Image coordinates (y down) go in; the normal comes out with y up, so ny > 0 faces the top
    of the screen.
    """
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius
    dx, dy = abs(px - cx) - hx, abs(py - cy) - hy
    sx = 1 if px >= cx else -1
    sy = 1 if py < cy else -1  # above the centre faces up
    if dx > 0 and dy > 0:
        length = math.hypot(dx, dy)
        return radius - length, sx * dx / length, sy * dy / length
    if dx > dy:
        return radius - dx, sx, 0.0
    return radius - dy, 0.0, sy


def hash01(x, y, seed):
    """A repeatable pseudo-random value in 0..1 for an integer lattice point."""
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def value_noise(x, y, scale, seed):
    gx, gy = x / scale, y / scale
    ix, iy = math.floor(gx), math.floor(gy)
    fx, fy = gx - ix, gy - iy
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a = hash01(ix, iy, seed)
    b = hash01(ix + 1, iy, seed)
    c = hash01(ix, iy + 1, seed)
    d = hash01(ix + 1, iy + 1, seed)
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy


# --- blocks -----------------------------------------------------------------------------------

def block_distance(covered, column, row, lx, ly):
    """Signed distance into a block's shape at a point of cell (column, row), with its normal.

    (lx, ly) is the point inside the cell, 0..CELL, y down. Only the quarter of the cell the
    point lies in matters: its two sides and the corner between them. A side is open when the
    neighbour across it is not part of the shape; joins between the shape's own cells stay
    seamless, open sides are pulled in by the gap, convex corners are rounded, and concave
    corners round off by the gap.
    """
    half = CELL / 2
    if lx < half:
        sx, a = -1, lx
    else:
        sx, a = 1, CELL - lx
    if ly < half:
        sy, b, step_y = 1, ly, -1  # top quarter: the neighbour above, outward is up
    else:
        sy, b, step_y = -1, CELL - ly, 1
    open_x = (column + sx, row) not in covered
    open_y = (column, row + step_y) not in covered
    gap, radius = BLOCK_GAP, BLOCK_RADIUS
    if open_x and open_y:
        ox, oy = gap + radius - a, gap + radius - b
        if ox > 0 and oy > 0:
            length = math.hypot(ox, oy)
            return radius - length, sx * ox / length, sy * oy / length
        if a < b:
            return a - gap, float(sx), 0.0
        return b - gap, 0.0, float(sy)
    if open_x:
        return a - gap, float(sx), 0.0
    if open_y:
        return b - gap, 0.0, float(sy)
    if (column + sx, row + step_y) not in covered:
        length = math.hypot(a, b)
        if length == 0:
            return -gap, sx * 0.7071, sy * 0.7071
        return length - gap, sx * a / length, sy * b / length
    return 1000.0, 0.0, 0.0


def block_shade(sd, nx, ny, y, height):
    """Greyscale lightness: near-white with a soft lit top edge and a darker bottom lip."""
    v = 0.91 - 0.07 * (y / height)  # a gentle fall-off towards the bottom of the shape
    rim = 1 - smoothstep(0, 22, sd)
    lip = 1 - smoothstep(2, 13, sd)
    # The soft highlight along the top edges, where the light falls.
    v += 0.09 * rim * max(0.0, ny) + 0.03 * rim * max(0.0, -nx)
    v -= 0.28 * lip * max(0.0, -ny) + 0.09 * lip * max(0.0, nx)
    # A thin bright line just inside the top edges catches the light.
    v += 0.05 * max(0.0, ny) * math.exp(-((sd - 4.5) / 2.0) ** 2)
    return clamp01(v)


def block_image(cells):
    covered = set(cells)
    columns = max(c for c, _ in cells) + 1
    rows = max(r for _, r in cells) + 1
    image = Image(columns * CELL, rows * CELL)
    for y in range(image.height):
        row, ly = y // CELL, y % CELL + 0.5
        for x in range(image.width):
            column = x // CELL
            if (column, row) not in covered:
                continue
            sd, nx, ny = block_distance(covered, column, row, x % CELL + 0.5, ly)
            alpha = coverage(sd)
            if alpha <= 0:
                continue
            v = block_shade(sd, nx, ny, y + 0.5, image.height)
            image.set(x, y, (v, v, v), alpha)
    return image


# --- arrows -----------------------------------------------------------------------------------

def polygon_distance(px, py, points):
    """Signed distance into a simple polygon (positive inside)."""
    inside = False
    best = float("inf")
    n = len(points)
    for i in range(n):
        x0, y0 = points[i]
        x1, y1 = points[(i + 1) % n]
        if (y0 > py) != (y1 > py) and px < x0 + (py - y0) * (x1 - x0) / (y1 - y0):
            inside = not inside
        ex, ey = x1 - x0, y1 - y0
        t = clamp01(((px - x0) * ex + (py - y0) * ey) / (ex * ex + ey * ey))
        best = min(best, math.hypot(px - (x0 + t * ex), py - (y0 + t * ey)))
    return best if inside else -best


ARROW_LENGTH, ARROW_WIDTH = 104, 56
ARROW_HEAD, ARROW_SHAFT = 26, 12  # head length along the arrow, shaft thickness


def arrow_points():
    """A double-headed arrow pointing left and right, centred in its image."""
    w, h = ARROW_LENGTH, ARROW_WIDTH
    m, inset = 7.0, 6.0  # margin for the outline; heads a little narrower than the image
    cy = h / 2
    shaft = ARROW_SHAFT / 2
    head = h / 2 - inset
    left, right = m, w - m
    return [(left, cy), (left + ARROW_HEAD, cy - head), (left + ARROW_HEAD, cy - shaft),
            (right - ARROW_HEAD, cy - shaft), (right - ARROW_HEAD, cy - head), (right, cy),
            (right - ARROW_HEAD, cy + head), (right - ARROW_HEAD, cy + shaft),
            (left + ARROW_HEAD, cy + shaft), (left + ARROW_HEAD, cy + head)]


def arrow_image(vertical):
    points = arrow_points()
    width, height = ARROW_LENGTH, ARROW_WIDTH
    if vertical:
        width, height = height, width
    image = Image(width, height)
    rounding = 2.5  # rounds the tips and the inner corners of the heads
    outline = 2.5  # width of the dark outline
    for y in range(height):
        for x in range(width):
            px, py = x + 0.5, y + 0.5
            if vertical:
                px, py = py, px
            sd = polygon_distance(px, py, points) + rounding
            # A soft dark outline under the pale arrow keeps it readable on white and yellow
            # blocks: the body (alpha 0.92) is laid over the outline (alpha 0.28).
            outline_alpha = 0.28 * coverage(sd + outline)
            body_alpha = 0.92 * coverage(sd - rounding)
            if outline_alpha <= 0:
                continue
            pale = 0.99 - 0.06 * ((y + 0.5) / height)  # faintly lit from above
            dark = 0.12
            alpha = body_alpha + outline_alpha * (1 - body_alpha)
            grey = (pale * body_alpha + dark * outline_alpha * (1 - body_alpha)) / alpha
            image.set(x, y, (grey, grey, grey), alpha)
    return image


# --- dragging marker, gate, floor -------------------------------------------------------------

def dragging_image():
    """A soft white glow around the cell's edge; the template stretches it over the block."""
    image = Image(CELL, CELL)
    for y in range(CELL):
        for x in range(CELL):
            sd, _, _ = rounded_rect(x + 0.5, y + 0.5, 0, 0, CELL, CELL, 26)
            ring = math.exp(-((sd - 7) / 4.5) ** 2)
            core = math.exp(-((sd - 7) / 1.6) ** 2)
            alpha = clamp01(0.75 * ring + 0.25 * core) * coverage(sd)
            if alpha > 0.002:
                image.set(x, y, (1, 1, 1), alpha)
    return image


def gate_image():
    """A bright striped tile over the whole cell, tinted by the gate's colour.

    Gates in side walls use the same sprite stretched downward rather than turned, so the
    tile reads the same whichever way it is stretched.
    """
    image = Image(CELL, CELL)
    inset = 3
    for y in range(CELL):
        for x in range(CELL):
            px, py = x + 0.5, y + 0.5
            sd, nx, ny = rounded_rect(px, py, inset, inset, CELL - inset, CELL - inset, 14)
            alpha = coverage(sd)
            if alpha <= 0:
                continue
            phase = ((px + py) % 32) / 32
            stripe = smoothstep(0.44, 0.50, phase) - smoothstep(0.94, 1.0, phase)
            v = 1.0 - 0.16 * stripe
            v -= 0.06 * (py / CELL)
            rim = 1 - smoothstep(0, 8, sd)
            v += 0.04 * rim * max(0.0, ny)
            v -= 0.28 * rim * max(0.0, -ny) + 0.12 * rim * abs(nx)
            # A dark hairline at the edge keeps a pale gate apart from the wall beside it.
            v -= 0.30 * (1 - smoothstep(0, 2.5, sd))
            v = clamp01(v)
            image.set(x, y, (v, v, v), alpha)
    return image


FLOOR = (0.745, 0.780, 0.835)
FLOOR_LINE = (0.690, 0.725, 0.785)


def floor_image():
    """A light tile with a subtle inner border; tiles meet without a seam."""
    image = Image(CELL, CELL)
    for y in range(CELL):
        for x in range(CELL):
            px, py = x + 0.5, y + 0.5
            sd, nx, ny = rounded_rect(px, py, 0, 0, CELL, CELL, 0.01)
            inner, _, _ = rounded_rect(px, py, 9, 9, CELL - 9, CELL - 9, 12)
            line = math.exp(-(inner / 1.3) ** 2)
            lift = 0.012 * (1 - py / CELL)  # barely lit from above
            speck = 0.010 * (value_noise(px, py, 9, 7) - 0.5)
            edge = 0.018 * (1 - smoothstep(0, 2.5, sd))
            rgb = [FLOOR[i] + (FLOOR_LINE[i] - FLOOR[i]) * line + lift + speck - edge
                   for i in range(3)]
            image.set(x, y, rgb, 1.0)
    return image


# --- walls ------------------------------------------------------------------------------------

SLATE = (0.255, 0.290, 0.345)
MORTAR = (0.150, 0.170, 0.205)

# Which corner of the cell is the board's outer corner, rounded off; sides have none.
OUTER_CORNER = {"TopLeftCorner": (-1, 1), "TopRightCorner": (1, 1),
                "BottomRightCorner": (1, -1), "BottomLeftCorner": (-1, -1)}


def wall_image(kind, seed):
    """One slate stone on dark mortar. The board's outer corners are rounded off."""
    image = Image(CELL, CELL)
    corner = OUTER_CORNER.get(kind)
    for y in range(CELL):
        for x in range(CELL):
            px, py = x + 0.5, y + 0.5
            cell_alpha = 1.0
            stone_radius = 10
            if corner:
                # Round the whole piece at the outer corner, and the stone inside it with it.
                sd_cell, _, _ = corner_rounded(px, py, corner, 0, 30)
                cell_alpha = coverage(sd_cell)
                if cell_alpha <= 0:
                    continue
            sd, nx, ny = rounded_rect(px, py, 4, 4, CELL - 4, CELL - 4, stone_radius)
            if corner:
                sd_c, nx_c, ny_c = corner_rounded(px, py, corner, 4, 26)
                if sd_c < sd:
                    sd, nx, ny = sd_c, nx_c, ny_c
            grain = value_noise(px, py, 22, seed) * 0.6 + value_noise(px, py, 7, seed + 1) * 0.4
            v = 1.0 + 0.22 * (grain - 0.5)
            v += 0.10 * (1 - py / CELL) - 0.05
            bevel = 1 - smoothstep(0, 9, sd)
            v += 0.55 * bevel * max(0.0, ny) + 0.20 * bevel * max(0.0, -nx)
            v -= 0.30 * bevel * max(0.0, -ny) + 0.15 * bevel * max(0.0, nx)
            # A few pale flecks so it reads as stone rather than plastic.
            if hash01(x // 3, y // 3, seed + 5) > 0.985:
                v += 0.18
            stone = coverage(sd)
            rgb = [MORTAR[i] * (1 - stone) + clamp01(SLATE[i] * v) * stone for i in range(3)]
            image.set(x, y, rgb, cell_alpha)
    return image


PIT = (0.035, 0.040, 0.055)
PIT_WALL = (0.330, 0.360, 0.420)
PIT_LIP = 9  # the floor left around the pit, as wide as the floor tile's own border


def hole_image():
    """A pit in the floor: a rim of floor around a dark shaft. Lit from above like the board,
    the shaft's upper inner wall lies in the rim's shadow and its lower one catches the light."""
    image = Image(CELL, CELL)
    for y in range(CELL):
        for x in range(CELL):
            px, py = x + 0.5, y + 0.5
            sd, nx, ny = rounded_rect(px, py, PIT_LIP, PIT_LIP, CELL - PIT_LIP, CELL - PIT_LIP,
                                      14)
            speck = 0.010 * (value_noise(px, py, 9, 7) - 0.5)
            # The floor darkens a little where it breaks off into the pit.
            rim = [FLOOR[i] - 0.10 * (1 - smoothstep(0, 3.0, -sd)) + speck for i in range(3)]
            # The shaft's wall: a band inside the rim, lit where it faces up, fading to black.
            wall = 1 - smoothstep(0, 26, sd)
            light = 0.15 + 0.85 * max(0.0, -ny) - 0.15 * max(0.0, ny) + 0.3 * abs(nx)
            shaft = [PIT[i] + (PIT_WALL[i] - PIT[i]) * wall * clamp01(light) for i in range(3)]
            inside = coverage(sd)
            rgb = [rim[i] * (1 - inside) + shaft[i] * inside for i in range(3)]
            image.set(x, y, rgb, 1.0)
    return image


def corner_rounded(px, py, corner, inset, radius):
    """Signed distance into a cell inset by `inset` whose one outer corner is rounded."""
    sx, sy = corner
    # Distances to the two outer sides.
    a = px - inset if sx < 0 else CELL - inset - px
    b = py - inset if sy > 0 else CELL - inset - py
    ox, oy = radius - a, radius - b
    if ox > 0 and oy > 0:
        length = math.hypot(ox, oy)
        return radius - length, sx * ox / length, sy * oy / length
    if a < b:
        return a, float(sx), 0.0
    return b, 0.0, float(sy)


# --- screens ----------------------------------------------------------------------------------
#
# The screens' art is built from layers, each a signed distance (positive inside, in pixels,
# image coordinates with y down) and a colour. A layer is drawn with a dark outline around it
# and lit from above like the board: lighter at its top, a soft highlight inside its upper
# edges, a darker lip inside its lower ones. A soft drop shadow under the whole picture keeps
# it apart from any background on a phone screen.

INK = (0.13, 0.11, 0.16)  # the outline of every icon


def circle(cx, cy, r):
    return lambda px, py: r - math.hypot(px - cx, py - cy)


def ring(cx, cy, r, half_width):
    return lambda px, py: half_width - abs(math.hypot(px - cx, py - cy) - r)


def box(x0, y0, x1, y1, radius):
    return lambda px, py: rounded_rect(px, py, x0, y0, x1, y1, radius)[0]


def segment_distance(px, py, x0, y0, x1, y1):
    ex, ey = x1 - x0, y1 - y0
    t = clamp01(((px - x0) * ex + (py - y0) * ey) / (ex * ex + ey * ey))
    return math.hypot(px - (x0 + t * ex), py - (y0 + t * ey))


def capsule(x0, y0, x1, y1, r):
    return lambda px, py: r - segment_distance(px, py, x0, y0, x1, y1)


def polygon(points, rounding=0.0):
    return lambda px, py: polygon_distance(px, py, points) + rounding


def union(*shapes):
    return lambda px, py: max(shape(px, py) for shape in shapes)


def minus(shape, hole):
    return lambda px, py: min(shape(px, py), -hole(px, py))


def turned(shape, cx, cy, degrees):
    """The shape turned about (cx, cy), clockwise on screen."""
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))

    def turned_shape(px, py):
        dx, dy = px - cx, py - cy
        return shape(cx + dx * c + dy * s, cy - dx * s + dy * c)
    return turned_shape


def star_points(cx, cy, outer, inner, points=5):
    corners = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = math.pi * i / points - math.pi / 2
        corners.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return corners


class Layer:
    def __init__(self, shape, rgb, outline=4.0, bevel=10.0, flat=False):
        self.shape, self.rgb, self.outline, self.bevel, self.flat = shape, rgb, outline, bevel, flat


def lit(layer, sd, px, py, height):
    """The layer's colour at a point `sd` pixels inside it, lit from above."""
    if layer.flat:
        return layer.rgb
    # The edge's normal, from the shape's distance field; y up, so ny > 0 faces the top.
    e = 0.75
    nx = layer.shape(px - e, py) - layer.shape(px + e, py)
    ny = layer.shape(px, py + e) - layer.shape(px, py - e)
    length = math.hypot(nx, ny) or 1.0
    nx, ny = nx / length, ny / length
    v = 1.08 - 0.16 * (py / height)
    rim = 1 - smoothstep(0, layer.bevel, sd)
    v += 0.22 * rim * max(0.0, ny) - 0.30 * rim * max(0.0, -ny) - 0.06 * rim * max(0.0, nx)
    return tuple(clamp01(c * v) for c in layer.rgb)


def over(dst, rgb, alpha):
    """Paints a straight colour over a premultiplied one."""
    r, g, b, a = dst
    return (rgb[0] * alpha + r * (1 - alpha), rgb[1] * alpha + g * (1 - alpha),
            rgb[2] * alpha + b * (1 - alpha), alpha + a * (1 - alpha))


def render(width, height, layers, shadow=True, shadow_drop=5.0):
    image = Image(width, height)
    silhouette = union(*[(lambda l: lambda px, py: l.shape(px, py) + l.outline)(l)
                         for l in layers])
    for y in range(height):
        for x in range(width):
            px, py = x + 0.5, y + 0.5
            colour = (0.0, 0.0, 0.0, 0.0)
            if shadow:
                soft = smoothstep(-4, 4, silhouette(px, py - shadow_drop))
                if soft > 0:
                    colour = over(colour, (0, 0, 0), 0.30 * soft)
            for layer in layers:
                sd = layer.shape(px, py)
                if layer.outline > 0:
                    ink = coverage(sd + layer.outline)
                    if ink > 0:
                        colour = over(colour, INK, ink)
                body = coverage(sd)
                if body > 0:
                    colour = over(colour, lit(layer, sd, px, py, height), body)
            r, g, b, a = colour
            if a > 0.002:
                image.set(x, y, (r / a, g / a, b / a), a)
    return image


ICON = 128  # the icons' side; on the 1080-unit canvas they show at about their own size

GOLD = (1.0, 0.78, 0.18)
GOLD_DEEP = (0.92, 0.56, 0.10)
HEART_RED = (0.96, 0.25, 0.33)
ICE = (0.55, 0.85, 1.0)
STEEL = (0.74, 0.78, 0.84)
WOOD = (0.78, 0.50, 0.26)
VIOLET = (0.62, 0.42, 0.98)
WHITE = (0.99, 0.99, 1.0)


def coin_image():
    c = ICON / 2
    star = star_points(c, c + 1, 25, 11)
    return render(ICON, ICON, [
        Layer(circle(c, c, 52), GOLD_DEEP, bevel=8),
        Layer(circle(c, c, 41), GOLD, outline=0, bevel=6),
        Layer(polygon(star, 2.5), (1.0, 0.93, 0.55), outline=2.5, bevel=4),
    ])


def heart_shape(cx, cy, size, steps=72):
    """A heart about `size` pixels across, centred on (cx, cy): the classic heart curve as a
    polygon, so the distance inside it is exact and the lighting has no seams."""
    k = size / 34.0
    points = []
    for i in range(steps):
        t = 2 * math.pi * i / steps
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        points.append((cx + x * k, cy - (y + 2.5) * k))  # y down; the curve sits a little high
    return polygon(points)


def gloss(shape_left, rgb=(1, 1, 1)):
    return Layer(shape_left, rgb, outline=0, flat=True)


def heart_image():
    c = ICON / 2
    return render(ICON, ICON, [
        Layer(heart_shape(c, c + 6, 104), HEART_RED, bevel=12),
        gloss(turned(box(34, 30, 56, 44, 7), 45, 37, -35), (1.0, 0.72, 0.76)),
    ])


def lemniscate(cx, cy, a, half_width, steps=96):
    """A stroke along the figure of eight x = a cos t / (1 + sin^2 t), y = x sin t."""
    points = []
    for i in range(steps):
        t = 2 * math.pi * i / steps
        d = 1 + math.sin(t) ** 2
        points.append((cx + a * math.cos(t) / d, cy + a * math.sin(t) * math.cos(t) / d))
    reach = a + half_width + 2

    def stroke(px, py):
        if abs(px - cx) > reach or abs(py - cy) > reach / 2:
            return -reach  # far outside: no need to measure
        nearest = min(segment_distance(px, py, *points[i], *points[(i + 1) % steps])
                      for i in range(steps))
        return half_width - nearest
    return stroke


def infinity_image():
    """The infinity sign on a violet badge, shown in place of the heart count."""
    c = ICON / 2
    return render(ICON, ICON, [
        Layer(circle(c, c, 54), VIOLET, bevel=10),
        Layer(lemniscate(c, c + 1, 38, 6.5), WHITE, outline=3, bevel=4),
    ])


def freeze_image():
    """A snowflake: three crossing bars with a pair of twigs near each end."""
    c = ICON / 2
    arms = []
    for k in range(6):
        a = math.radians(60 * k - 90)
        ex, ey = c + 46 * math.cos(a), c + 46 * math.sin(a)
        arms.append(capsule(c, c, ex, ey, 6))
        for side in (-1, 1):
            b = a + side * math.radians(40)
            mx, my = c + 28 * math.cos(a), c + 28 * math.sin(a)
            arms.append(capsule(mx, my, mx + 14 * math.cos(b), my + 14 * math.sin(b), 4.5))
    return render(ICON, ICON, [Layer(union(*arms), ICE, bevel=5)])


def hammer_image():
    c = ICON / 2
    handle = turned(box(c - 8, c - 10, c + 8, c + 52, 7), c, c, -40)
    head = turned(box(c - 40, c - 46, c + 40, c - 14, 9), c, c, -40)
    band = turned(box(c - 12, c - 48, c + 12, c - 12, 3), c, c, -40)
    return render(ICON, ICON, [
        Layer(handle, WOOD, bevel=6),
        Layer(head, STEEL, bevel=9),
        Layer(band, (0.55, 0.58, 0.66), outline=0, bevel=4),
    ])


def magic_image():
    """A flying saucer, the booster that takes every block of one colour."""
    c = ICON / 2
    dome = minus(circle(c, c - 4, 26), box(0, c + 2, ICON, ICON, 0.01))
    saucer = lambda px, py: 16 - math.hypot((px - c) / 3.1, (py - c - 10) / 1.0) * 1.0
    lights = union(circle(c - 30, c + 11, 5), circle(c, c + 15, 5), circle(c + 30, c + 11, 5))
    return render(ICON, ICON, [
        Layer(dome, (0.65, 0.95, 0.92), bevel=8),
        Layer(saucer, VIOLET, bevel=6),
        Layer(lights, (1.0, 0.92, 0.40), outline=2, bevel=2),
    ])


def hint_image():
    """A lit bulb, the booster that shows the next drag of a shortest way to the win."""
    c = ICON / 2
    glass = union(circle(c, c - 12, 34), polygon([(c - 22, c + 8), (c + 22, c + 8),
                                                  (c + 14, c + 28), (c - 14, c + 28)], 2))
    base = union(box(c - 16, c + 26, c + 16, c + 36, 4), box(c - 14, c + 38, c + 14, c + 48, 4))
    glint = capsule(c - 16, c - 24, c - 8, c - 34, 4)
    return render(ICON, ICON, [
        Layer(glass, GOLD, bevel=9),
        Layer(base, STEEL, bevel=4),
        Layer(glint, WHITE, outline=0, flat=True),
    ])


def lock_image():
    c = ICON / 2
    shackle = minus(ring(c, c - 14, 24, 7), box(0, c - 8, ICON, ICON, 0.01))
    legs = union(capsule(c - 24, c - 16, c - 24, c, 7), capsule(c + 24, c - 16, c + 24, c, 7))
    keyhole = union(circle(c, c + 18, 7), polygon([(c - 5, c + 20), (c + 5, c + 20),
                                                   (c + 7, c + 36), (c - 7, c + 36)], 1.5))
    return render(ICON, ICON, [
        Layer(union(shackle, legs), STEEL, bevel=5),
        Layer(box(c - 40, c - 6, c + 40, c + 50, 12), GOLD, bevel=9),
        Layer(keyhole, INK, outline=0, flat=True),
    ])


def hand_image():
    """A white cartoon glove pointing up, for the tutorial: the fingertip is at the top."""
    w, h = 128, 160
    finger = capsule(52, 22, 52, 86, 14)
    palm = box(34, 70, 106, 138, 22)
    thumb = capsule(40, 104, 20, 82, 12)
    knuckles = union(capsule(68, 78, 68, 96, 12), capsule(84, 80, 84, 98, 11),
                     capsule(98, 84, 98, 100, 9))
    cuff = box(42, 132, 104, 156, 7)
    glove = (0.98, 0.97, 0.95)
    return render(w, h, [
        Layer(cuff, (0.80, 0.84, 0.92), bevel=5),
        Layer(union(palm, knuckles), glove, bevel=9),
        Layer(thumb, glove, bevel=6),
        Layer(finger, glove, bevel=7),
    ])


# The 9-slice pieces are greyscale near white, so one picture serves every colour the
# designer tints it.

CARD = 192
CARD_RADIUS = 44
CARD_BORDER = 64


def card_image():
    """The dialog card: a rounded panel with a soft lit rim and a slight shadow under it."""
    image = Image(CARD, CARD)
    inset, drop = 10, 6
    for y in range(CARD):
        for x in range(CARD):
            px, py = x + 0.5, y + 0.5
            sd, nx, ny = rounded_rect(px, py, inset, inset, CARD - inset, CARD - inset - drop,
                                      CARD_RADIUS)
            shadow, _, _ = rounded_rect(px, py - drop, inset, inset, CARD - inset,
                                        CARD - inset - drop, CARD_RADIUS)
            colour = over((0, 0, 0, 0), (0, 0, 0), 0.35 * smoothstep(-8, 6, shadow))
            body = coverage(sd)
            if body > 0:
                rim = 1 - smoothstep(0, 12, sd)
                v = 0.97 + 0.03 * rim * max(0.0, ny) - 0.10 * rim * max(0.0, -ny)
                v -= 0.22 * (1 - smoothstep(0, 2.5, sd))  # a hairline edge
                colour = over(colour, (v, v, v), body)
            r, g, b, a = colour
            if a > 0.002:
                image.set(x, y, (r / a, g / a, b / a), a)
    return image


BUTTON_W, BUTTON_H = 160, 128
BUTTON_BORDER = (52, 52, 52, 44)  # left, bottom, right, top: the bottom holds the lip


def button_image():
    """A chunky button: lit top, a darker lip along the bottom, a dark outline."""
    image = Image(BUTTON_W, BUTTON_H)
    x0, y0, x1, y1, lip = 6, 6, BUTTON_W - 6, BUTTON_H - 8, 10
    for y in range(BUTTON_H):
        for x in range(BUTTON_W):
            px, py = x + 0.5, y + 0.5
            outer, _, _ = rounded_rect(px, py, x0, y0, x1, y1, 36)
            face, _, ny = rounded_rect(px, py, x0 + 4, y0 + 4, x1 - 4, y1 - 4 - lip, 30)
            colour = over((0, 0, 0, 0), (0, 0, 0), 0.30 * smoothstep(-4, 4, outer + (
                0 if py < y1 else -(py - y1) * 2)))
            ink = coverage(outer)
            if ink > 0:
                colour = over(colour, (0.18, 0.18, 0.20), ink)
            lip_body = coverage(outer - 4)
            if lip_body > 0:
                colour = over(colour, (0.62, 0.62, 0.64), lip_body)
            body = coverage(face)
            if body > 0:
                rim = 1 - smoothstep(0, 10, face)
                v = 1.0 - 0.10 * ((py - y0) / (y1 - y0))
                v -= 0.10 * rim * max(0.0, -ny)
                # A bright band across the upper half reads as a glossy face.
                v = min(1.0, v + 0.06 * (1 - smoothstep(y0 + 10, y0 + 40, py)))
                colour = over(colour, (v, v, v), body)
            r, g, b, a = colour
            if a > 0.002:
                image.set(x, y, (r / a, g / a, b / a), a)
    return image


def badge_image():
    """A round count badge (tinted; the count is a text over it)."""
    c = 32
    return render(64, 64, [Layer(circle(c, c, 27), (0.97, 0.97, 0.97), outline=3.5, bevel=6)],
                  shadow_drop=3)


def plus_badge_image():
    """The green plus that offers more hearts or coins."""
    c = 32
    plus = union(capsule(c - 13, c, c + 13, c, 5), capsule(c, c - 13, c, c + 13, 5))
    return render(64, 64, [Layer(circle(c, c, 27), (0.36, 0.82, 0.36), outline=3.5, bevel=6),
                           Layer(plus, WHITE, outline=0, bevel=3)], shadow_drop=3)


CONFETTI_COLOURS = [(0.98, 0.36, 0.40), (1.0, 0.80, 0.20), (0.36, 0.80, 0.42),
                    (0.34, 0.62, 1.0), (0.72, 0.46, 1.0), (1.0, 0.55, 0.20)]


def confetti_image():
    """A scatter of paper strips and dots, laid out by a fixed hash, for the win screen."""
    size = 256
    pieces = []
    grid = 6  # one piece in each cell of a 6 x 6 grid, moved about in it: spread, not clumped
    cell = size / grid
    for i in range(grid * grid):
        x = (i % grid + 0.2 + 0.6 * hash01(i, 1, 91)) * cell
        y = (i // grid + 0.2 + 0.6 * hash01(i, 2, 97)) * cell
        turn = hash01(i, 3, 89) * 180
        rgb = CONFETTI_COLOURS[(i * 5) % len(CONFETTI_COLOURS)]
        if hash01(i, 4, 83) < 0.3:
            shape = circle(x, y, 5.5)
        else:
            shape = turned(box(x - 10, y - 4, x + 10, y + 4, 2), x, y, turn)
        pieces.append(Layer(shape, rgb, outline=0, bevel=3))
    return render(size, size, pieces, shadow=False)


def confetti_piece_image():
    """One white paper strip, tinted by whatever throws it."""
    return render(32, 16, [Layer(box(2, 3, 30, 13, 2.5), WHITE, outline=0, bevel=3)],
                  shadow=False)


SYMBOL = 48  # pixels: 0.375 of a cell


def symbol_shape(index):
    """Colour id `index`'s own shape, told apart by outline alone: circle, triangle, square,
    diamond, star, plus, heart, ring, cross."""
    c, r = SYMBOL / 2, SYMBOL * 0.34
    if index == 1:
        return circle(c, c, r)
    if index == 2:
        return polygon([(c, c - r * 1.05), (c + r * 1.1, c + r * 0.85), (c - r * 1.1, c + r * 0.85)],
                       rounding=1.5)
    if index == 3:
        return box(c - r * 0.88, c - r * 0.88, c + r * 0.88, c + r * 0.88, 2.5)
    if index == 4:
        return turned(box(c - r * 0.8, c - r * 0.8, c + r * 0.8, c + r * 0.8, 2), c, c, 45)
    if index == 5:
        return polygon(star_points(c, c + 1, r * 1.15, r * 0.5), rounding=0.8)
    if index == 6:
        return union(capsule(c - r, c, c + r, c, r * 0.34), capsule(c, c - r, c, c + r, r * 0.34))
    if index == 7:
        return heart_shape(c, c + 1, r * 2.1)
    if index == 8:
        return ring(c, c, r * 0.8, r * 0.3)
    return turned(union(capsule(c - r, c, c + r, c, r * 0.3), capsule(c, c - r, c, c + r, r * 0.3)),
                  c, c, 45)


def symbol_image(index):
    """A colour's symbol: white with the icons' dark outline, so it reads on every colour."""
    return render(SYMBOL, SYMBOL, [Layer(symbol_shape(index), WHITE, outline=3, bevel=3)],
                  shadow=False)


def dim_image():
    """Black, a little denser towards the edges: laid over the whole screen behind a dialog."""
    size = 64
    image = Image(size, size)
    for y in range(size):
        for x in range(size):
            dx, dy = (x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5
            edge = smoothstep(0.2, 0.75, math.hypot(dx, dy))
            image.set(x, y, (0.02, 0.02, 0.05), 0.62 + 0.16 * edge)
    return image


def save_screens_art():
    save("ui/coin", coin_image())
    save("ui/heart", heart_image())
    save("ui/infinity", infinity_image())
    save("ui/booster_freeze", freeze_image())
    save("ui/booster_hammer", hammer_image())
    save("ui/booster_magic", magic_image())
    save("ui/booster_hint", hint_image())
    save("ui/lock", lock_image())
    save("ui/hand", hand_image())
    save("ui/card", card_image(), border=(CARD_BORDER,) * 4)
    save("ui/button", button_image(), border=BUTTON_BORDER)
    save("ui/badge", badge_image())
    save("ui/badge_plus", plus_badge_image())
    save("ui/confetti", confetti_image())
    save("ui/confetti_piece", confetti_piece_image())
    save("ui/dim", dim_image())
    for index in range(1, 10):
        save(f"symbols/{index}", symbol_image(index))


# --- main -------------------------------------------------------------------------------------

def main():
    for shape in SHAPES:
        for turns, rotation in enumerate(ROTATIONS):
            save(f"blocks/{shape}_{rotation}", block_image(rotated(shape, turns)))
    save("arrow_horizontal", arrow_image(vertical=False))
    save("arrow_vertical", arrow_image(vertical=True))
    save("block_dragging", dragging_image())
    save("gate", gate_image())
    save("floor", floor_image())
    for seed, kind in enumerate(WALL_BRICKS, start=11):
        save(f"wall_{kind}", wall_image(kind, seed))
    save("hole", hole_image())
    save_screens_art()

    total = 0
    for path, size, width, height in written:
        print(f"wrote {path} ({width}x{height}, {size} bytes) and its .json")
        total += size
    print(f"{len(written)} sprites, {total} bytes of PNG")
    return 0


if __name__ == "__main__":
    sys.exit(main())
