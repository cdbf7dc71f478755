#!/usr/bin/python3
"""Writes assets/fonts/: the UI font, a subset of Noto Sans CJK SC, and its licence.

The game's texts are Chinese, and a whole CJK font is 16 MB; the subset keeps only the
characters font_texts.py finds in the text assets and the game's string literals (plus
printable ASCII), so the game carries its own font and needs none from the system, which a
browser does not have. Outlines stay as they are; hinting and the layout tables go, as the
game's text drawing uses neither.

Source: the Simplified Chinese face of Debian's fonts-noto-cjk collection. Needs Debian's
python3-fonttools (hence /usr/bin/python3): apt-get install fonts-noto-cjk python3-fonttools.
The licence beside the font is the SIL Open Font License text from the package's copyright
file, with the font's own copyright notice.

Run from the repository root after changing any shown text: tools/make_font_subset.py
(tools/check_font_coverage.py, run by the tests, says when that is needed).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import font_texts  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "assets", "fonts")
FONT_NAME = "NotoSansCJKsc-Regular-Subset.otf"
COLLECTION = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
COPYRIGHT = "/usr/share/doc/fonts-noto-cjk/copyright"
# Noto Sans CJK collections hold the faces JP, KR, SC, TC, HK in this order.
SIMPLIFIED_CHINESE_FACE = 2


def licence_text():
    """The SIL Open Font License stanza of the Debian copyright file, as plain text."""
    with open(COPYRIGHT, encoding="utf-8") as file:
        lines = file.read().splitlines()
    for start, line in enumerate(lines):
        if line.startswith("License: SIL-1.1") and start + 1 < len(lines) and \
                lines[start + 1].startswith(" "):
            break
    else:
        raise SystemExit(f"make_font_subset: no SIL-1.1 licence text in {COPYRIGHT}")
    text = []
    for line in lines[start + 1:]:
        if not line.startswith(" "):
            break
        text.append("" if line.strip() == "." else line[1:])
    return "\n".join(text).strip("\n") + "\n"


def main():
    try:
        from fontTools import subset
        from fontTools.ttLib import TTCollection
    except ImportError:
        print("make_font_subset: fontTools is missing (Debian: apt-get install "
              "python3-fonttools; run with /usr/bin/python3)", file=sys.stderr)
        return 1
    if not os.path.exists(COLLECTION):
        print(f"make_font_subset: {COLLECTION} is missing (Debian: apt-get install "
              "fonts-noto-cjk)", file=sys.stderr)
        return 1
    try:
        characters = font_texts.shown_characters(ROOT)
    except font_texts.BadTextAsset as error:
        print(f"make_font_subset: {error}", file=sys.stderr)
        return 1

    font = TTCollection(COLLECTION, lazy=False).fonts[SIMPLIFIED_CHINESE_FACE]
    available = font.getBestCmap()
    lacking = sorted(ch for ch in characters if ord(ch) not in available)
    options = subset.Options()
    options.layout_features = []
    options.hinting = False
    options.desubroutinize = False
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.drop_tables += ["GSUB", "GPOS", "GDEF", "BASE", "JSTF", "VORG", "vhea", "vmtx"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(ch) for ch in characters if ord(ch) in available])
    subsetter.subset(font)

    os.makedirs(OUT, exist_ok=True)
    for name in os.listdir(OUT):
        if name.endswith((".otf", ".ttf", ".ttc")) and name != FONT_NAME:
            os.remove(os.path.join(OUT, name))  # one font only: the loader takes the first
    font_path = os.path.join(OUT, FONT_NAME)
    # The source's own date stays in the header, so every run writes the same bytes.
    font.recalcTimestamp = False
    font.save(font_path)
    notice = font["name"].getDebugName(0)
    with open(os.path.join(OUT, "LICENSE.txt"), "w", encoding="utf-8") as file:
        file.write(f"{FONT_NAME}: a subset of Noto Sans CJK SC made by tools/make_font_subset.py "
                   "from Debian's fonts-noto-cjk.\n\n"
                   f"{notice}\n\n{licence_text()}")
    print(f"wrote {os.path.relpath(font_path, ROOT)} ({len(characters) - len(lacking)} "
          f"characters, {os.path.getsize(font_path)} bytes) and its LICENSE.txt")
    if lacking:
        print("make_font_subset: Noto Sans CJK SC has no glyph for: " +
              ", ".join(f"U+{ord(ch):04X} (first in {characters[ch]})" for ch in lacking),
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
