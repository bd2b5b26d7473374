#!/usr/bin/env python3
# Counts the #include arrows between the client's rooms and lists those that run against their order.
"""Usage: tools/room_includes.py [TOP]   (TOP: the repository, by default the current folder)

A room is a folder under client/; the files directly in client/ form the room "client". The
order below runs from the rooms that others build on to those that build on them; an include from
a room to one later in the order runs against it.
"""
import collections
import pathlib
import re
import sys

ORDER = ["world", "link", "audio", "view", "input", "screens", "editors", "messages", "client"]
INCLUDE = re.compile(r'^#include "client/([^"]+)"', re.MULTILINE)


def room_of(relative: str) -> str:
    parts = relative.split("/")
    return parts[0] if len(parts) > 1 else "client"


def main() -> int:
    top = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    client = top / "client"
    arrows = collections.Counter()
    against = []
    for path in sorted(client.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        source = path.relative_to(client).as_posix()
        for included in INCLUDE.findall(path.read_text(encoding="utf-8")):
            start, end = room_of(source), room_of(included)
            if start == end:
                continue
            arrows[(start, end)] += 1
            if ORDER.index(start) < ORDER.index(end):
                against.append(f"client/{source} -> client/{included}")
    print(f"{sum(arrows.values())} includes between rooms, {len(against)} against the order")
    for (start, end), count in sorted(arrows.items(), key=lambda a: (ORDER.index(a[0][0]), a[0][1])):
        print(f"  {start:9} -> {end:9} {count}")
    for line in against:
        print(f"  against: {line}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
