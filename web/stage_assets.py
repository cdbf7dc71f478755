#!/usr/bin/env python3
"""Lays out the assets the page packs into index.data, in DEST, from the repository's ASSETS.

The page reads the same files as the desktop game, but what a phone downloads is smaller:

  *.json   without the whitespace between tokens (the levels and scenes are laid out for
           people to read and diff; a parser reads the same values from either)
  *.png    where pngquant is installed, as a palette of at most 256 colours and alphas, if
           that is within pngquant's quality 90 (the sprites' soft edges and gradients stay;
           a fifth of the page's pictures go) and still decodes to RGBA (below); then, where
           zopfli is installed, its pixel data deflated again by zopfli: the same scanlines,
           filters and colour type, a tenth smaller
  *.md     left out: notes for people, which the game never opens
  others   copied as they are

A file is written only when its contents change, and files no longer in ASSETS are removed,
so the link that packs DEST runs again only for a real change. The output is the same for
the same input.

Usage: web/stage_assets.py ASSETS DEST
"""

import concurrent.futures
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

LEFT_OUT = {".md"}
WHITESPACE = b" \t\r\n"


class NotPlainJson(Exception):
    """The text has something a whitespace-only rewrite cannot keep (a comment, a string
    that does not end): such a file is copied as it is."""


def minify_json(text):
    """TEXT with the whitespace outside strings removed; every token, strings and numbers
    included, stays byte for byte."""
    out = bytearray()
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c in WHITESPACE:
            i += 1
        elif c == ord('"'):
            end = i + 1
            while end < n and text[end] != ord('"'):
                end += 2 if text[end] == ord("\\") else 1
            if end >= n:
                raise NotPlainJson("a string does not end")
            out += text[i:end + 1]
            i = end + 1
        elif c == ord("/"):
            raise NotPlainJson("a comment")
        else:
            out.append(c)
            i += 1
    return bytes(out)


PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
PNGQUANT = ["--quality=90-100", "--speed", "3", "--strip", "--skip-if-larger", "-"]


def png_chunks(data):
    """The (type, body) chunks of the PNG file DATA."""
    chunks, at = [], len(PNG_SIGNATURE)
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        chunks.append((data[at + 4:at + 8], data[at + 8:at + 8 + length]))
        at += 12 + length
    return chunks


def png_file(chunks):
    out = bytearray(PNG_SIGNATURE)
    for kind, body in chunks:
        out += struct.pack(">I", len(body)) + kind + body
        out += struct.pack(">I", zlib.crc32(kind + body))
    return bytes(out)


def palette_as_drawn(data):
    """The palette PNG DATA with its see-through entries black, as the sprites' own
    see-through pixels are: the linear filter blends their colour into a sprite's edge. None
    where the picture would not decode to RGBA: the image loader keeps a palette with no
    partly see-through entry as a palette surface, which the page's SDL does not convert."""
    chunks = png_chunks(data)
    kinds = [kind for kind, _ in chunks]
    if b"PLTE" not in kinds or b"tRNS" not in kinds:
        return None
    alphas = chunks[kinds.index(b"tRNS")][1]
    if not any(0 < alpha < 255 for alpha in alphas):
        return None
    palette = bytearray(chunks[kinds.index(b"PLTE")][1])
    for index, alpha in enumerate(alphas):
        if alpha == 0:
            palette[3 * index:3 * index + 3] = b"\0\0\0"
    chunks[kinds.index(b"PLTE")] = (b"PLTE", bytes(palette))
    return png_file(chunks)


def pngquant_palette(data, pngquant):
    """The PNG DATA as pngquant's palette PNG; None where that is not close enough or not
    smaller."""
    run = subprocess.run([pngquant, *PNGQUANT], input=data, capture_output=True)
    # 98: not smaller; 99: under the quality asked for.
    if run.returncode in (98, 99):
        return None
    if run.returncode != 0:
        sys.exit(f"pngquant failed: {run.stderr.decode(errors='replace')}")
    return run.stdout


def quantized_png(data, pngquant):
    """DATA as pngquant's palette PNG, or DATA where that is not close enough, not smaller,
    or not decoded as RGBA."""
    palette = pngquant_palette(data, pngquant)
    return (palette and palette_as_drawn(palette)) or data


# Three iterations: 2 KB less of the page than one, for a few seconds more of a cold build;
# the default fifteen take three times as long again for 0.5 KB more.
ZOPFLI = ["--zlib", "--i3", "-c"]


def zopfli_deflated(raw, zopfli):
    # zopfli reads only files, not a pipe.
    with tempfile.NamedTemporaryFile() as file:
        file.write(raw)
        file.flush()
        run = subprocess.run([zopfli, *ZOPFLI, file.name], capture_output=True)
    if run.returncode != 0:
        sys.exit(f"zopfli failed: {run.stderr.decode(errors='replace')}")
    return run.stdout


def redeflated_png(data, zopfli):
    """The PNG DATA with its pixel data in one IDAT chunk deflated by zopfli, or DATA where that
    is not smaller. The inflated bytes stay the same, so every pixel does."""
    chunks = png_chunks(data)
    kinds = [kind for kind, _ in chunks]
    if b"IDAT" not in kinds:
        return data
    raw = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    first = kinds.index(b"IDAT")
    rest = [chunk for chunk in chunks[first:] if chunk[0] != b"IDAT"]
    redone = png_file(chunks[:first] + [(b"IDAT", zopfli_deflated(raw, zopfli))] + rest)
    return redone if len(redone) < len(data) else data


def staged(path, tools):
    """The bytes the page keeps for the asset at PATH."""
    with open(path, "rb") as file:
        data = file.read()
    if path.endswith(".json"):
        try:
            return minify_json(data)
        except NotPlainJson:
            return data
    if path.endswith(".png"):
        if tools.pngquant:
            data = quantized_png(data, tools.pngquant)
        if tools.zopfli:
            data = redeflated_png(data, tools.zopfli)
    return data


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as file:
            if file.read() == data:
                return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".tmp", "wb") as file:
        file.write(data)
    os.replace(path + ".tmp", path)


class Tools:
    """The optional programs that make the page's pictures smaller, where installed."""

    def __init__(self):
        self.pngquant = shutil.which("pngquant")
        self.zopfli = shutil.which("zopfli")


def stage(assets, dest):
    tools = Tools()
    kept = set()
    for folder, _, files in os.walk(assets):
        for name in files:
            if os.path.splitext(name)[1] not in LEFT_OUT:
                kept.add(os.path.relpath(os.path.join(folder, name), assets))

    def place(relative):
        data = staged(os.path.join(assets, relative), tools)
        write_if_changed(os.path.join(dest, relative), data)

    # Side by side: pngquant's and zopfli's runs are most of the time.
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        list(pool.map(place, sorted(kept)))
    for folder, folders, files in os.walk(dest, topdown=False):
        for name in files:
            path = os.path.join(folder, name)
            if os.path.relpath(path, dest) not in kept:
                os.remove(path)
        if folder != dest and not os.listdir(folder):
            os.rmdir(folder)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    stage(sys.argv[1], sys.argv[2])


if __name__ == "__main__":
    main()
