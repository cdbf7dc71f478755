#!/usr/bin/env python3
"""Fails when the bundled font lacks a character the game can show.

Reads the font's own character map (cmap formats 4 and 12) and checks every character that
font_texts.py finds in the text assets and the game's string literals. Prints each missing
character with the first place it appears; exit 0 when all are covered, 1 when some are not,
2 when the font or a text asset cannot be read.

Run from the repository root: tools/check_font_coverage.py [--root DIR] [--font FILE]
(the font defaults to the one .otf/.ttf in DIR/assets/fonts/). Rerun tools/make_font_subset.py
to take new characters into the font.
"""

import argparse
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import font_texts  # noqa: E402


class BadFont(Exception):
    pass


def _tables(data, offset=0):
    """{tag: (offset, length)} of the sfnt font at `offset`."""
    if len(data) < offset + 12:
        raise BadFont("too short for a font header")
    version, count = struct.unpack_from(">4sH", data, offset)
    if version not in (b"OTTO", b"\x00\x01\x00\x00", b"true"):
        raise BadFont(f"not an OpenType or TrueType font (starts {version!r})")
    tables = {}
    for i in range(count):
        tag, _, table_offset, length = struct.unpack_from(">4sIII", data, offset + 12 + 16 * i)
        tables[tag.decode("latin-1")] = (table_offset, length)
    return tables


def _format4(data, at):
    segments = struct.unpack_from(">H", data, at + 6)[0] // 2
    ends = struct.unpack_from(f">{segments}H", data, at + 14)
    starts_at = at + 16 + 2 * segments
    starts = struct.unpack_from(f">{segments}H", data, starts_at)
    deltas = struct.unpack_from(f">{segments}h", data, starts_at + 2 * segments)
    range_offsets_at = starts_at + 4 * segments
    range_offsets = struct.unpack_from(f">{segments}H", data, range_offsets_at)
    mapped = set()
    for i in range(segments):
        for code in range(starts[i], ends[i] + 1):
            if code == 0xFFFF:
                continue
            if range_offsets[i] == 0:
                glyph = (code + deltas[i]) & 0xFFFF
            else:
                where = range_offsets_at + 2 * i + range_offsets[i] + 2 * (code - starts[i])
                glyph = struct.unpack_from(">H", data, where)[0]
                if glyph:
                    glyph = (glyph + deltas[i]) & 0xFFFF
            if glyph:
                mapped.add(code)
    return mapped


def _format12(data, at):
    groups = struct.unpack_from(">I", data, at + 12)[0]
    mapped = set()
    for i in range(groups):
        first, last, glyph = struct.unpack_from(">III", data, at + 16 + 12 * i)
        for code in range(first, last + 1):
            if glyph + (code - first):
                mapped.add(code)
    return mapped


def mapped_characters(data):
    """Every code point the font maps to a glyph other than .notdef."""
    tables = _tables(data)
    if "cmap" not in tables:
        raise BadFont("has no cmap table")
    cmap = tables["cmap"][0]
    count = struct.unpack_from(">H", data, cmap + 2)[0]
    mapped = set()
    for i in range(count):
        platform, encoding, offset = struct.unpack_from(">HHI", data, cmap + 4 + 8 * i)
        if (platform, encoding) not in ((0, 3), (0, 4), (3, 1), (3, 10)):
            continue  # not a Unicode map
        at = cmap + offset
        form = struct.unpack_from(">H", data, at)[0]
        if form == 4:
            mapped |= _format4(data, at)
        elif form == 12:
            mapped |= _format12(data, at)
    if not mapped:
        raise BadFont("has no Unicode character map of format 4 or 12")
    return mapped


def bundled_font(root):
    folder = os.path.join(root, "assets", "fonts")
    fonts = sorted(name for name in os.listdir(folder) if name.endswith((".otf", ".ttf"))) \
        if os.path.isdir(folder) else []
    if len(fonts) != 1:
        raise BadFont(f"{folder} should hold exactly one .otf or .ttf font, holds {fonts}")
    return os.path.join(folder, fonts[0])


def missing_characters(root, font_path):
    """[(character, place)] of shown characters the font lacks, in code point order."""
    with open(font_path, "rb") as file:
        try:
            mapped = mapped_characters(file.read())
        except struct.error as error:
            raise BadFont(f"is cut short ({error})") from error
    shown = font_texts.shown_characters(root)
    return sorted(((ch, place) for ch, place in shown.items() if ord(ch) not in mapped),
                  key=lambda item: ord(item[0]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=".", help="repository root (default: .)")
    parser.add_argument("--font", help="font file (default: the one in ROOT/assets/fonts/)")
    args = parser.parse_args()
    try:
        font = args.font or bundled_font(args.root)
        missing = missing_characters(args.root, font)
    except (BadFont, OSError) as error:
        print(f"check_font_coverage: the font {error}", file=sys.stderr)
        return 2
    except font_texts.BadTextAsset as error:
        print(f"check_font_coverage: {error}", file=sys.stderr)
        return 2
    if missing:
        print(f"check_font_coverage: {os.path.relpath(font, args.root)} lacks "
              f"{len(missing)} character(s) the game can show; rerun tools/make_font_subset.py:",
              file=sys.stderr)
        for ch, place in missing:
            print(f"  U+{ord(ch):04X} {ch!r} first in {place}", file=sys.stderr)
        return 1
    print(f"check_font_coverage: {os.path.relpath(font, args.root)} covers every shown character")
    return 0


if __name__ == "__main__":
    sys.exit(main())
