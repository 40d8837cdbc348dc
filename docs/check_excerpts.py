#!/usr/bin/env python3
"""Checks that the code excerpts of a guide are still what their files say.

A fenced block right after a line `<!-- excerpt: PATH -->` must appear, line
for line, in PATH (relative to the repository's root). Prints each excerpt
that no longer matches and exits 1 when there is one.

Usage: check_excerpts.py GUIDE.md...
"""

import pathlib
import re
import sys

MARKER = re.compile(r"^<!-- excerpt: (\S+) -->$")
ROOT = pathlib.Path(__file__).resolve().parent.parent


def excerpts(lines):
    """(line number, path, block lines) for each marked block."""
    i = 0
    while i < len(lines):
        m = MARKER.match(lines[i])
        if m and i + 1 < len(lines) and lines[i + 1].startswith("```"):
            end = i + 2
            while end < len(lines) and not lines[end].startswith("```"):
                end += 1
            yield i + 1, m.group(1), lines[i + 2 : end]
            i = end
        i += 1


def contains(haystack, needle):
    n = len(needle)
    return any(haystack[k : k + n] == needle for k in range(len(haystack) - n + 1))


def main():
    failed = 0
    checked = 0
    for guide in sys.argv[1:]:
        lines = pathlib.Path(guide).read_text(encoding="utf-8").split("\n")
        for number, path, block in excerpts(lines):
            checked += 1
            source = ROOT / path
            if not source.is_file():
                print(f"{guide}:{number}: {path} does not exist")
                failed += 1
            elif not contains(source.read_text(encoding="utf-8").split("\n"), block):
                print(f"{guide}:{number}: excerpt no longer in {path}: {block[0].strip()}")
                failed += 1
    print(f"excerpts: {checked} checked, {failed} out of date")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
