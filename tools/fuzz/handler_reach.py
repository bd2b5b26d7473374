#!/usr/bin/env python3
"""Which of the dispatcher's request handlers a corpus reaches: runs server_fuzz over it once,
with libFuzzer's coverage print, and names each catalogue entry whose handler ran.
Usage: python3 tools/fuzz/handler_reach.py build-fuzz/tools/server_fuzz tools/fuzz/server_corpus"""

import pathlib
import re
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
DISPATCHER = HERE.parent.parent / "server" / "logic" / "dispatcher.cpp"


def catalogue_lines():
    """The source lines of each entry of the catalogue, by request name."""
    entries = {}
    current = None
    inside = False
    for number, line in enumerate(DISPATCHER.read_text().splitlines(), start=1):
        if "Catalogue{{" in line:
            inside = True
            continue
        if inside and line.startswith("}};"):
            break
        if not inside:
            continue
        found = re.search(r'^\s*(?:Account|World|Step)\(\s*$|^\s*(?:Account|World|Step)\("([^"]+)"', line)
        name = re.search(r'"([^"]+)"', line)
        if found and name and name.group(1) not in entries:
            current = name.group(1)
            entries[current] = []
        elif re.match(r"^\s*(?:Account|World|Step)\(\s*$", line):
            current = None
        elif current is None and name:
            current = name.group(1)
            entries[current] = []
        if current is not None:
            entries[current].append(number)
    return entries


def main():
    target, corpus = sys.argv[1], sys.argv[2]
    run = subprocess.run([target, "-runs=0", "-print_coverage=1", corpus],
                         capture_output=True, text=True)
    covered = set()
    for line in run.stderr.splitlines():
        match = re.match(r"COVERED_FUNC: .*dispatcher\.cpp:(\d+)$", line)
        if match:
            covered.add(int(match.group(1)))
    entries = catalogue_lines()
    reached = [name for name, lines in entries.items() if covered & set(lines)]
    missing = [name for name in entries if name not in reached]
    print(f"{len(reached)} of {len(entries)} request handlers reached")
    if missing:
        print("not reached: " + ", ".join(missing))
    return 0 if not missing else 1


if __name__ == "__main__":
    sys.exit(main())
