#!/usr/bin/env python3
"""Finishes the web page that emscripten linked into DIST, after each link.

  index.html               emscripten's page from web/shell.html, without its comments and
                           indentation
  build.js                 the build's version and the files the page fetches, with their sizes,
                           for the page's loading bar
  sw.js                    web/sw.js with the same version and the list of files it keeps
  manifest.webmanifest     web/manifest.webmanifest and its icons (web/icon-*.png, made by
  icon-192.png, -512.png   tools/make_web_icons.py), for installing the game on a home screen;
                           the icons as palette PNGs where pngquant is installed and keeps them
                           within its quality 90, then deflated again by zopfli where it is
                           installed (the service worker fetches them with the page)
  <file>.gz, <file>.br     every file compressed ahead of time, for a server that sends them as
                           they are (web/serve.py); .br only where the brotli tool is installed;
                           the .gz by zopfli where it is installed (a gzip stream some 5 % smaller
                           than gzip -9 makes, for browsers that take no brotli), else by gzip -9

The version is a digest of every file's contents, so a new build gets a new service-worker
cache and an unchanged one keeps its cache. The output is the same for the same input.

Usage: web/package_page.py DIST
"""

import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

WEB = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, WEB)
import stage_assets  # noqa: E402
# What emscripten writes, in the order the page needs them.
SCRIPT, WASM, DATA = "index.js", "index.wasm", "index.data"
COPIED = ["manifest.webmanifest", "icon-192.png", "icon-512.png"]
# Kept compressed on disk: everything a browser fetches that compression makes smaller.
COMPRESSED = [".html", ".js", ".wasm", ".data", ".webmanifest"]


def read(path):
    with open(path, "rb") as file:
        return file.read()


def write_if_changed(path, data):
    if os.path.exists(path) and read(path) == data:
        return
    with open(path + ".tmp", "wb") as file:
        file.write(data)
    os.replace(path + ".tmp", path)


def without_comments(page):
    """The page's markup as the browser reads it, less what only its reader needs: the
    comments of its style and script (block comments, and line comments on lines of their
    own), the indentation and the blank lines. web/shell.html holds no template literal, <pre>
    or <textarea>, where leading space would count, and no "/*" inside a string."""
    page = re.sub(r"/\*.*?\*/", "", page, flags=re.S)
    page = re.sub(r"(?m)^[ \t]*//.*\n", "", page)
    page = re.sub(r"(?m)^[ \t]+", "", page)
    return re.sub(r"\n\s*\n", "\n", page)


# Zopfli's iterations past five shrink the page by under 0.1 % for twice the time.
ZOPFLI_ITERATIONS = 5


def gzip_run(zopfli, path):
    """Starts writing PATH.gz with zopfli; None where it is missing, and PATH.gz is written
    here with gzip -9 (mtime=0 keeps it the same for the same file)."""
    if zopfli:
        # zopfli writes no file name and no time into the stream: the same file, the same .gz.
        with open(path + ".zopfli.tmp", "wb") as out:
            return subprocess.Popen([zopfli, "-c", f"--i{ZOPFLI_ITERATIONS}", "--gzip", path],
                                    stdout=out)
    write_if_changed(path + ".gz", gzip.compress(read(path), compresslevel=9, mtime=0))
    return None


def compress(dist, names):
    """Writes NAME.gz for each file, and NAME.br where the brotli tool is installed (the runs
    side by side: the largest files take most of the time)."""
    brotli, zopfli = shutil.which("brotli"), shutil.which("zopfli")
    runs, gzipped = [], []
    for name in names:
        path = os.path.join(dist, name)
        run = gzip_run(zopfli, path)
        if run:
            runs.append((run, "zopfli", path))
            gzipped.append(path)
        if brotli:
            runs.append((subprocess.Popen(
                [brotli, "--force", "--quality=11", "--output=" + path + ".br", path]),
                "brotli", path))
        elif os.path.exists(path + ".br"):
            os.remove(path + ".br")  # stale: a server would send an older build's file
    for run, tool, path in runs:
        if run.wait() != 0:
            sys.exit(f"package_page: {tool} failed on {path}")
    for path in gzipped:
        write_if_changed(path + ".gz", read(path + ".zopfli.tmp"))
        os.remove(path + ".zopfli.tmp")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    dist = sys.argv[1]
    pngquant, zopfli = shutil.which("pngquant"), shutil.which("zopfli")
    for name in COPIED:
        data = read(os.path.join(WEB, name))
        if name.endswith(".png") and pngquant:
            data = stage_assets.pngquant_palette(data, pngquant) or data
        if name.endswith(".png") and zopfli:
            data = stage_assets.redeflated_png(data, zopfli)
        write_if_changed(os.path.join(dist, name), data)

    page = os.path.join(dist, "index.html")
    write_if_changed(page, without_comments(read(page).decode()).encode())

    fetched = [SCRIPT, WASM, DATA]
    digest = hashlib.sha256()
    for name in ["index.html"] + fetched + COPIED:
        digest.update(name.encode() + b"\0" + read(os.path.join(dist, name)))
    version = digest.hexdigest()[:16]
    build = {
        "version": version,
        "script": SCRIPT,
        "wasm": WASM,
        "data": DATA,
        "files": {name: os.path.getsize(os.path.join(dist, name)) for name in fetched},
    }
    write_if_changed(os.path.join(dist, "build.js"),
                     ("self.hgBuild = " + json.dumps(build, sort_keys=True) + ";\n").encode())
    kept = dict(build, cache=["./", "index.html", "build.js"] + fetched + COPIED)
    worker = read(os.path.join(WEB, "sw.js")).decode()
    if "/* BUILD */ null" not in worker:
        sys.exit("package_page: web/sw.js has no /* BUILD */ null to fill in")
    worker = worker.replace("/* BUILD */ null", json.dumps(kept, sort_keys=True))
    write_if_changed(os.path.join(dist, "sw.js"), worker.encode())

    compress(dist, [name for name in sorted(os.listdir(dist))
                    if os.path.splitext(name)[1] in COMPRESSED])
    print(f"package_page: {dist} is build {version}")


if __name__ == "__main__":
    main()
