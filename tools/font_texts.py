"""Every character the game can put on screen, and where each was first found.

Shared by make_font_subset.py, which builds the bundled font from this set, and
check_font_coverage.py, which fails when the bundled font lacks one of them. The two read the
same sources, so a text added anywhere the game shows text is either in the next subset or
reported by the check:

- every string in the JSON under assets/ (scenes, templates, catalogues, levels, text tables);
- every string literal in the game's code (game/, ui/, host/, board/, app/), except those
  inside a Log:: call: log lines go to the terminal, never to the screen;
- printable ASCII, so numbers, timers and any Latin text format without a gap.

Standard library only: the check runs in CI, where fontTools need not be installed.
"""

import json
import os
import re

CODE_FOLDERS = ["game", "ui", "host", "board", "app"]
CODE_EXTENSIONS = (".cpp", ".h")
ASCII_PRINTABLE = [chr(c) for c in range(0x20, 0x7F)]

# A C++ token the scanner must step over whole: comments, character literals, string literals
# (plain, u8/u/U/L prefixed, raw), identifiers and '::', so that a quote inside a comment or a
# character literal never opens a string.
_TOKEN = re.compile(
    r'//[^\n]*'
    r'|/\*.*?\*/'
    r'|(?:u8|u|U|L)?R"(?P<delim>[^()\\\s]{0,16})\((?P<raw>.*?)\)(?P=delim)"'
    r'|(?:u8|u|U|L)?"(?P<plain>(?:[^"\\\n]|\\.)*)"'
    r"|(?:u8|u|U|L)?'(?:[^'\\\n]|\\.)*'"
    r'|[A-Za-z_][A-Za-z0-9_]*'
    r'|::|\(|\)'
    r'|.',
    re.S)


def _unescape(text):
    """The characters a plain literal holds: escapes become what they stand for."""
    simple = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "\\": "\\", '"': '"', "'": "'",
              "a": "\a", "b": "\b", "f": "\f", "v": "\v", "?": "?"}
    out = []
    i = 0
    while i < len(text):
        ch = text[i]
        if ch != "\\" or i + 1 >= len(text):
            out.append(ch)
            i += 1
            continue
        code = text[i + 1]
        if code in "uU":
            width = 4 if code == "u" else 8
            out.append(chr(int(text[i + 2:i + 2 + width], 16)))
            i += 2 + width
        elif code == "x":
            match = re.match(r"[0-9A-Fa-f]+", text[i + 2:])
            # A \x escape in a UTF-8 literal is one byte of an encoded character, not a
            # character of its own; the bytes are not decoded here, so they add nothing.
            i += 2 + (len(match.group(0)) if match else 0)
        else:
            out.append(simple.get(code, code))
            i += 2
    return "".join(out)


def code_literals(source):
    """(text, line) of each string literal in C++ source that is not part of a log line."""
    tokens = list(_TOKEN.finditer(source))
    found = []
    log_depth = None  # parenthesis depth at which the current Log:: call closes
    depth = 0
    for index, token in enumerate(tokens):
        text = token.group(0)
        if text == "(":
            depth += 1
            continue
        if text == ")":
            depth -= 1
            if log_depth is not None and depth < log_depth:
                log_depth = None
            continue
        if text == "Log" and log_depth is None:
            following = [t.group(0) for t in tokens[index + 1:index + 8] if not t.group(0).isspace()]
            if len(following) >= 3 and following[0] == "::" and following[2] == "(":
                log_depth = depth + 1
            continue
        if token.group("raw") is not None:
            literal = token.group("raw")
        elif token.group("plain") is not None:
            literal = _unescape(token.group("plain"))
        else:
            continue
        if log_depth is None:
            found.append((literal, source.count("\n", 0, token.start()) + 1))
    return found


def _json_strings(value):
    """Every key and string value in a JSON document."""
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for key, item in value.items():
            yield key
            yield from _json_strings(item)
    elif isinstance(value, list):
        for item in value:
            yield from _json_strings(item)


class BadTextAsset(Exception):
    pass


def _walk(folder, extensions):
    for directory, subfolders, files in os.walk(folder):
        subfolders.sort()
        for name in sorted(files):
            if name.endswith(extensions):
                yield os.path.join(directory, name)


def shown_characters(root):
    """{character: "path:line" where it first appears} over every source of shown text."""
    places = {}

    def note(text, place):
        for ch in text:
            if ch.isprintable() and not ch.isspace() or ch == " ":
                places.setdefault(ch, place)

    for ch in ASCII_PRINTABLE:
        places.setdefault(ch, "printable ASCII")
    for path in _walk(os.path.join(root, "assets"), (".json",)):
        relative = os.path.relpath(path, root)
        with open(path, encoding="utf-8") as file:
            try:
                document = json.load(file)
            except (ValueError, UnicodeDecodeError) as error:
                raise BadTextAsset(f"{relative}: not readable JSON ({error})") from error
        for text in _json_strings(document):
            note(text, relative)
    # Text tables (My/lang.txt): every line is shown text, keys aside, in one language or
    # another.
    for path in _walk(os.path.join(root, "assets"), (".txt",)):
        relative = os.path.relpath(path, root)
        if relative.startswith(os.path.join("assets", "fonts")):
            continue  # the font's licence, never shown
        with open(path, encoding="utf-8") as file:
            for number, line in enumerate(file, start=1):
                note(line.rstrip("\r\n"), f"{relative}:{number}")
    for folder in CODE_FOLDERS:
        for path in _walk(os.path.join(root, folder), CODE_EXTENSIONS):
            relative = os.path.relpath(path, root)
            with open(path, encoding="utf-8") as file:
                source = file.read()
            for text, line in code_literals(source):
                note(text, f"{relative}:{line}")
    return places
