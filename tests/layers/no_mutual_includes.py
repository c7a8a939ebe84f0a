#!/usr/bin/env python3
"""No two units of a layer include each other, however far apart their folders.

A unit is a header and its source file of one name; usage: no_mutual_includes.py SRC_DIR LAYER...
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)\.h"', re.M)


def units(root, layer):
    """Maps each unit of the layer ("core/parts/PartTable") to the units it includes."""
    found = {}
    for folder, _, files in os.walk(os.path.join(root, layer)):
        for name in files:
            stem, ext = os.path.splitext(name)
            if ext not in ('.h', '.cpp'):
                continue
            unit = os.path.relpath(os.path.join(folder, stem), root)
            with open(os.path.join(folder, name), encoding='utf-8') as f:
                included = set(INCLUDE.findall(f.read()))
            found.setdefault(unit, set()).update(included - {unit})
    return found


def main():
    root, layers = sys.argv[1], sys.argv[2:]
    pairs = []
    for layer in layers:
        graph = units(root, layer)
        for a, includes in sorted(graph.items()):
            for b in sorted(includes):
                if a < b and a in graph.get(b, ()):
                    pairs.append((a, b))
    for a, b in pairs:
        print(f'{a} and {b} include each other')
    return 1 if pairs else 0


if __name__ == '__main__':
    sys.exit(main())
