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
RGBA = 6


def png_bytes(width, height, rows, colour_type=RGBA):
    """An 8-bit PNG; `rows` holds one bytes-like row per line, of width times the colour
    type's channel count (3 for RGB, 4 for RGBA) bytes."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + bytes(row) for row in rows)  # filter type 0 on every row
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_sprite_settings(path, pixels_per_unit, border=None):
    """A sprite's settings: centred pivot, its pixels per world unit, and for a 9-sliced
    picture the `border` (left, bottom, right, top) in pixels that keeps its size."""
    settings = {"pivot": [0.5, 0.5], "pixelsPerUnit": pixels_per_unit}
    if border:
        settings["border"] = dict(zip(("left", "bottom", "right", "top"), border))
    with open(path, "w", encoding="utf-8") as f:
        json.dump(settings, f)
        f.write("\n")
