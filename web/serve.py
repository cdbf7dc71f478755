#!/usr/bin/env python3
"""Serves the built web page (build-web/dist) as a phone should get it: scripts/web.sh serve.

Each file goes out the way package_page.py stored it, compressed ahead of time: the .br copy to a
browser that accepts brotli, else the .gz copy to one that accepts gzip, else the file itself,
with its Content-Encoding and Vary: Accept-Encoding. Every answer carries an ETag and
Cache-Control: no-cache, so a browser keeps the files and a second visit only asks whether
they changed (304, no body); the page's service worker then starts it without asking at all.
HTTP/1.1 with keep-alive, so the page's files share one connection.

Usage: web/serve.py [--bind ADDRESS] [--port PORT] FOLDER   (port 0: any free one; the chosen
address is printed as "serving http://ADDRESS:PORT/")
"""

import argparse
import email.utils
import hashlib
import http.server
import os
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".json": "application/json",
}
# Tried in this order; each is a copy of the file beside it with this suffix.
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]


def accepted(header):
    """The codings an Accept-Encoding header allows (q=0 refuses one)."""
    codings = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        quality = 1.0
        for param in params.split(";"):
            key, _, value = param.strip().partition("=")
            if key == "q":
                try:
                    quality = float(value)
                except ValueError:
                    quality = 0.0
        if name and quality > 0:
            codings.add(name.strip().lower())
    return codings


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    folder = ""

    def do_GET(self):
        self.answer(send_body=True)

    def do_HEAD(self):
        self.answer(send_body=False)

    def resolve(self):
        """The file a request names inside the folder, or None."""
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.endswith("/"):
            path += "index.html"
        full = os.path.realpath(os.path.join(self.folder, path.lstrip("/")))
        if not full.startswith(self.folder + os.sep) or not os.path.isfile(full):
            return None
        return full

    def answer(self, send_body):
        file = self.resolve()
        if file is None or os.path.splitext(file)[1] in (".gz", ".br", ".tmp"):
            self.send_error(404)
            return
        encoding, sent = None, file
        codings = accepted(self.headers.get("Accept-Encoding"))
        for name, suffix in ENCODINGS:
            if name in codings and os.path.isfile(file + suffix):
                encoding, sent = name, file + suffix
                break
        info = os.stat(sent)
        tag = '"%s"' % hashlib.sha1(
            f"{sent}:{info.st_size}:{info.st_mtime_ns}".encode()).hexdigest()[:20]
        headers = {
            "Content-Type": TYPES.get(os.path.splitext(file)[1], "application/octet-stream"),
            "Cache-Control": "no-cache",
            "ETag": tag,
            "Last-Modified": email.utils.formatdate(info.st_mtime, usegmt=True),
            "Vary": "Accept-Encoding",
        }
        if encoding:
            headers["Content-Encoding"] = encoding
        if tag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            self.send_response(304)
            for key, value in headers.items():
                if key != "Content-Type":
                    self.send_header(key, value)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        self.send_response(200)
        for key, value in headers.items():
            self.send_header(key, value)
        self.send_header("Content-Length", str(info.st_size))
        self.end_headers()
        if send_body:
            with open(sent, "rb") as body:
                while chunk := body.read(1 << 16):
                    self.wfile.write(chunk)

    def log_message(self, format, *args):
        if os.environ.get("HG_WEB_VERBOSE"):
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8765)
    parser.add_argument("folder")
    options = parser.parse_args()
    Handler.folder = os.path.realpath(options.folder)
    if not os.path.isfile(os.path.join(Handler.folder, "index.html")):
        sys.exit(f"serve: {options.folder} has no index.html; build it with scripts/web.sh")
    server = http.server.ThreadingHTTPServer((options.bind, options.port), Handler)
    host, port = server.server_address[:2]
    print(f"serving http://{host}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
