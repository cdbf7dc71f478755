"""The page's assets read as the repository's do: JSON with the same values, pictures that the
page's image loader still decodes to RGBA, and nothing stale left behind."""

import json
import os
import shutil
import struct
import sys
import tempfile
import unittest
import zlib

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(REPO, "web"))
import stage_assets  # noqa: E402


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def palette_png(palette, alphas):
    """A 1 x len(palette) palette PNG, with a tRNS chunk where ALPHAS is not None."""
    header = struct.pack(">IIBBBBB", len(palette), 1, 8, 3, 0, 0, 0)
    colours = b"".join(bytes(colour) for colour in palette)
    pixels = zlib.compress(b"\0" + bytes(range(len(palette))))
    return (stage_assets.PNG_SIGNATURE + chunk(b"IHDR", header) + chunk(b"PLTE", colours) +
            (chunk(b"tRNS", bytes(alphas)) if alphas is not None else b"") +
            chunk(b"IDAT", pixels) + chunk(b"IEND", b""))


def read_chunks(data):
    """Every chunk's (type, body), checking each CRC as a PNG reader does."""
    chunks, at = [], len(stage_assets.PNG_SIGNATURE)
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        assert crc == zlib.crc32(kind + body), kind
        chunks.append((kind, body))
        at += 12 + length
    return dict(chunks)


class MinifyJson(unittest.TestCase):
    def test_the_same_values_without_the_layout(self):
        text = (b'{\n  "name": "a \\" b  c",\n  "path": "C:\\\\dir\\\\",\n  "list": [1, -2.50,'
                b' 1e3, true, null],\n\t"text": "\xe5\xbc\x80 \\u5f00\\n"\r\n}\n')
        small = stage_assets.minify_json(text)
        self.assertEqual(json.loads(small), json.loads(text))
        # Numbers keep their spelling: a reader of floats or of the text sees no change.
        self.assertIn(b"-2.50,1e3", small)
        self.assertNotIn(b"\n", small)

    def test_what_a_whitespace_rewrite_cannot_keep(self):
        for text in [b'{"a": 1 // the width\n, "b": 2}', b'{"a": "no end}']:
            with self.subTest(text=text), self.assertRaises(stage_assets.NotPlainJson):
                stage_assets.minify_json(text)


class PaletteAsDrawn(unittest.TestCase):
    def test_see_through_entries_turn_black(self):
        png = palette_png([(10, 20, 30), (71, 112, 76), (200, 100, 50)], [128, 0, 255])
        drawn = read_chunks(stage_assets.palette_as_drawn(png))
        self.assertEqual(drawn[b"PLTE"], bytes([10, 20, 30, 0, 0, 0, 200, 100, 50]))
        self.assertEqual(drawn[b"tRNS"], bytes([128, 0, 255]))
        self.assertEqual(drawn[b"IDAT"], read_chunks(png)[b"IDAT"])

    def test_a_palette_the_loader_keeps_as_a_palette_is_refused(self):
        # Without a partly see-through entry the loader makes a palette surface (with a colour
        # key for one clear entry), which the page's SDL cannot turn into a texture.
        for alphas in [None, [255, 255], [0, 255], [0, 0]]:
            with self.subTest(alphas=alphas):
                self.assertIsNone(
                    stage_assets.palette_as_drawn(palette_png([(1, 2, 3), (4, 5, 6)], alphas)))


@unittest.skipUnless(shutil.which("zopfli"), "zopfli is not installed")
class RedeflatedPng(unittest.TestCase):
    def test_same_pixels_and_chunks_in_one_smaller_pixel_chunk(self):
        rows = b"".join(b"\0" + bytes(range(i, i + 64)) for i in range(64))
        stored = zlib.compress(rows, 0)
        header = struct.pack(">IIBBBBB", 64, 64, 8, 0, 0, 0, 0)
        png = (stage_assets.PNG_SIGNATURE + chunk(b"IHDR", header) +
               chunk(b"IDAT", stored[:100]) + chunk(b"IDAT", stored[100:]) +
               chunk(b"tEXt", b"a\0b") + chunk(b"IEND", b""))
        redone = stage_assets.redeflated_png(png, shutil.which("zopfli"))
        self.assertLess(len(redone), len(png))
        kinds = [kind for kind, _ in stage_assets.png_chunks(redone)]
        self.assertEqual(kinds, [b"IHDR", b"IDAT", b"tEXt", b"IEND"])
        chunks = read_chunks(redone)
        self.assertEqual(zlib.decompress(chunks[b"IDAT"]), rows)
        self.assertEqual(chunks[b"IHDR"], header)

    def test_a_picture_zopfli_cannot_shrink_is_kept(self):
        png = palette_png([(1, 2, 3)], [0])
        self.assertEqual(stage_assets.redeflated_png(png, shutil.which("zopfli")), png)


class Stage(unittest.TestCase):
    def test_staged_again_after_a_change(self):
        with tempfile.TemporaryDirectory() as root:
            assets, dest = os.path.join(root, "assets"), os.path.join(root, "dest")
            os.makedirs(os.path.join(assets, "levels"))
            with open(os.path.join(assets, "levels", "a.json"), "w") as file:
                file.write('{"width": 6,\n "height": 4}\n')
            with open(os.path.join(assets, "levels", "README.md"), "w") as file:
                file.write("notes\n")
            with open(os.path.join(assets, "commented.json"), "w") as file:
                file.write('{"a": 1 /* kept */}\n')
            stage_assets.stage(assets, dest)
            with open(os.path.join(dest, "levels", "a.json")) as file:
                self.assertEqual(file.read(), '{"width":6,"height":4}')
            os.remove(os.path.join(assets, "levels", "a.json"))
            stage_assets.stage(assets, dest)

            staged = sorted(os.path.relpath(os.path.join(folder, name), dest)
                            for folder, _, names in os.walk(dest) for name in names)
            self.assertEqual(staged, ["commented.json"])
            self.assertFalse(os.path.exists(os.path.join(dest, "levels")))
            with open(os.path.join(dest, "commented.json")) as file:
                self.assertEqual(file.read(), '{"a": 1 /* kept */}\n')


if __name__ == "__main__":
    unittest.main()
