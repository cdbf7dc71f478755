"""The PNG writer's pictures read back as the pixels it was given, whatever filters and colour
type it picked to make them small."""

import os
import random
import struct
import sys
import unittest
import zlib

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(REPO, "tools"))
import sprite_files  # noqa: E402


def paeth(a, b, c):
    """The reader's own Paeth predictor, so a fault in the writer's cannot cancel out."""
    p = a + b - c
    return min((abs(p - a), 0, a), (abs(p - b), 1, b), (abs(p - c), 2, c))[2]


def read_png(data):
    """(colour type, RGBA rows) of an 8-bit, non-interlaced PNG, as a reader sees it."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        assert struct.unpack(">I", data[at + 8 + length:at + 12 + length])[0] == \
            zlib.crc32(kind + body)
        if kind == b"IHDR":
            width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and interlace == 0
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    rows = unfilter(zlib.decompress(idat), width * sprite_files.CHANNELS[colour_type], height,
                    sprite_files.CHANNELS[colour_type])
    if colour_type == sprite_files.GREY_ALPHA:
        rows = [bytes(b for g, alpha in zip(row[0::2], row[1::2]) for b in (g, g, g, alpha))
                for row in rows]
    return colour_type, rows


def unfilter(raw, stride, height, channels):
    """The rows of filtered image data, each led by its filter's byte."""
    previous, rows = bytearray(stride), []
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            c = previous[x - channels] if x >= channels else 0
            b = previous[x]
            predicted = [0, a, b, (a + b) >> 1, paeth(a, b, c)][kind]
            line[x] = (line[x] + predicted) & 255
        rows.append(bytes(line))
        previous = line
    return rows


def picture(width, height, pixel):
    return [b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height)]


class PngBytes(unittest.TestCase):
    def test_pictures_read_back_as_written(self):
        noise = random.Random(7)
        cases = {
            # Smooth gradients favour the predicting filters, noise the plain one.
            "gradient": picture(40, 30, lambda x, y: (x * 6, y * 8, (x + y) * 3, 255 - x)),
            "noise": picture(17, 9, lambda x, y: [noise.randrange(256) for _ in range(4)]),
            "one pixel": picture(1, 1, lambda x, y: (1, 2, 3, 4)),
        }
        for name, rows in cases.items():
            with self.subTest(name):
                width, height = len(rows[0]) // 4, len(rows)
                colour_type, read = read_png(sprite_files.png_bytes(width, height, rows))
                self.assertEqual(colour_type, sprite_files.RGBA)
                self.assertEqual(read, rows)

    def test_each_filter_undoes(self):
        # Enough noise for the Paeth predictor to meet each of its ties.
        noise = random.Random(3)
        rows = picture(32, 24, lambda x, y: [noise.randrange(0, 256, 5) for _ in range(4)])
        for kind in range(5):
            with self.subTest(filter=kind):
                raw = b"".join(sprite_files.filter_row(kind, row, previous, 4)
                               for row, previous in zip(rows, [bytes(128)] + rows))
                self.assertEqual(unfilter(raw, 128, 24, 4), rows)

    def test_grey_picture_is_stored_as_grey_with_alpha(self):
        rows = picture(33, 20, lambda x, y: (x * 7, x * 7, x * 7, y * 12))
        colour_type, read = read_png(sprite_files.png_bytes(33, 20, rows))
        self.assertEqual(colour_type, sprite_files.GREY_ALPHA)
        self.assertEqual(read, rows)

    def test_one_coloured_pixel_keeps_rgba(self):
        rows = picture(8, 8, lambda x, y: (9, 9, 9 if (x, y) != (7, 7) else 10, 255))
        colour_type, read = read_png(sprite_files.png_bytes(8, 8, rows))
        self.assertEqual(colour_type, sprite_files.RGBA)
        self.assertEqual(read, rows)

    def test_rgb_stays_rgb(self):
        rows = picture(5, 4, lambda x, y: (x, x, x))
        colour_type, read = read_png(sprite_files.png_bytes(5, 4, rows, sprite_files.RGB))
        self.assertEqual(colour_type, sprite_files.RGB)
        self.assertEqual(read, rows)


if __name__ == "__main__":
    unittest.main()
