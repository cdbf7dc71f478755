"""JSON laid out for people and for a small download at once.

An array or object whose one-line form fits in the width stays on one line (a position, a
colour, a short component); a longer one opens, one member a line. Written files then read
and diff like indented JSON at about half its size.
"""

import json

WIDTH = 100


def _inline(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def dumps(value, indent=1, width=WIDTH):
    """The text of value, without the final newline."""
    return _layout(value, 0, indent, width, 0)


def _layout(value, depth, indent, width, taken):
    flat = _inline(value)
    container = isinstance(value, (list, dict))
    if not container or not value or depth * indent + taken + len(flat) <= width:
        return flat
    inner = " " * ((depth + 1) * indent)
    if isinstance(value, list):
        items = [_layout(v, depth + 1, indent, width, 0) for v in value]
        opened, closed = "[", "]"
    else:
        items = []
        for key, v in value.items():
            name = json.dumps(key, ensure_ascii=False) + ": "
            items.append(name + _layout(v, depth + 1, indent, width, len(name)))
        opened, closed = "{", "}"
    body = ",\n".join(inner + item for item in items)
    return f"{opened}\n{body}\n{' ' * (depth * indent)}{closed}"
