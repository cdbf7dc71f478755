#!/usr/bin/env python3
"""Lays out the assets the page packs into index.data, in DEST, from the repository's ASSETS.

The page reads the same files as the desktop game, but what a phone downloads is smaller:

  *.json   without the whitespace between tokens (the levels and scenes are laid out for
           people to read and diff; a parser reads the same values from either)
  *.md     left out: notes for people, which the game never opens
  others   copied as they are

A file is written only when its contents change, and files no longer in ASSETS are removed,
so the link that packs DEST runs again only for a real change. The output is the same for
the same input.

Usage: web/stage_assets.py ASSETS DEST
"""

import os
import sys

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


def staged(path):
    """The bytes the page keeps for the asset at PATH."""
    with open(path, "rb") as file:
        data = file.read()
    if path.endswith(".json"):
        try:
            return minify_json(data)
        except NotPlainJson:
            return data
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


def stage(assets, dest):
    kept = set()
    for folder, _, files in os.walk(assets):
        for name in files:
            if os.path.splitext(name)[1] in LEFT_OUT:
                continue
            source = os.path.join(folder, name)
            relative = os.path.relpath(source, assets)
            write_if_changed(os.path.join(dest, relative), staged(source))
            kept.add(relative)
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
