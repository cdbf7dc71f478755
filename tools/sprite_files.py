"""The files a generated picture is written as: the PNG itself and, for a sprite, the settings
file beside it that the game reads with it.

Both come out the same, byte for byte, for the same input, so rerunning a generator leaves
the committed assets untouched.
"""

import json
import struct
import zlib

# PNG colour types: the channels of each pixel.
RGB = 2
GREY_ALPHA = 4
RGBA = 6
CHANNELS = {RGB: 3, GREY_ALPHA: 2, RGBA: 4}


def png_bytes(width, height, rows, colour_type=RGBA):
    """An 8-bit PNG; `rows` holds one bytes-like row per line, of width times the colour
    type's channel count (3 for RGB, 4 for RGBA) bytes.

    The pictures are downloaded with the web page, so they are stored small and losslessly:
    an RGBA picture whose every pixel is grey is written as grey with alpha (which readers,
    SDL_image among them, give back as the same RGBA pixels), and each picture gets whichever
    of PNG's row filters compresses it best."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    rows = [bytes(row) for row in rows]
    if colour_type == RGBA and all(row[0::4] == row[1::4] == row[2::4] for row in rows):
        rows = [bytes(b for pixel in zip(row[0::4], row[3::4]) for b in pixel) for row in rows]
        colour_type = GREY_ALPHA
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", smallest_image_data(rows, CHANNELS[colour_type]))
            + chunk(b"IEND", b""))


def smallest_image_data(rows, channels):
    """The compressed image data: each of PNG's filters on every row, and the usual choice of
    a filter per row (the one whose bytes sum smallest as signed values); the smallest wins."""
    filtered = [[filter_row(kind, row, previous, channels)
                 for row, previous in zip(rows, [bytes(len(rows[0]))] + rows)]
                for kind in range(5)]
    choices = [[lines[y] for lines in filtered] for y in range(len(rows))]
    adaptive = [min(choice, key=lambda line: sum(b if b < 128 else 256 - b for b in line[1:]))
                for choice in choices]
    candidates = filtered + [adaptive]

    def deflate(lines):
        packer = zlib.compressobj(9, zlib.DEFLATED, 15, 9)
        return packer.compress(b"".join(lines)) + packer.flush()

    return min((deflate(lines) for lines in candidates), key=len)


def filter_row(kind, row, previous, channels):
    """One row with PNG filter `kind` (0 none, 1 sub, 2 up, 3 average, 4 Paeth) applied,
    led by the filter's byte."""
    left = bytes(channels) + row[:-channels]
    upper_left = bytes(channels) + previous[:-channels]
    if kind == 0:
        out = row
    elif kind == 1:
        out = bytes((x - a) & 255 for x, a in zip(row, left))
    elif kind == 2:
        out = bytes((x - b) & 255 for x, b in zip(row, previous))
    elif kind == 3:
        out = bytes((x - ((a + b) >> 1)) & 255 for x, a, b in zip(row, left, previous))
    else:
        out = bytes((x - paeth(a, b, c)) & 255
                    for x, a, b, c in zip(row, left, previous, upper_left))
    return bytes((kind,)) + out


def paeth(a, b, c):
    """PNG's Paeth predictor: whichever of left, up and upper-left is nearest a + b - c."""
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def write_sprite_settings(path, pixels_per_unit, border=None):
    """A sprite's settings: centred pivot, its pixels per world unit, and for a 9-sliced
    picture the `border` (left, bottom, right, top) in pixels that keeps its size."""
    settings = {"pivot": [0.5, 0.5], "pixelsPerUnit": pixels_per_unit}
    if border:
        settings["border"] = dict(zip(("left", "bottom", "right", "top"), border))
    with open(path, "w", encoding="utf-8") as f:
        json.dump(settings, f)
        f.write("\n")
