#!/usr/bin/env python3
"""Prints the include graph between the framework's sub-folders and the circles in it.

Usage: scripts/include-graph.py [root] — counts the #include lines of each sub-folder's sources (its
tests left out) that name another sub-folder, then lists the strongly connected groups of more than
one folder. Exits 1 when there is a circle."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
framework = root / "framework"
include = re.compile(r'^\s*#\s*include\s+"framework/([^/]+)/([^"]+)"')
edges = {}
for path in sorted(framework.glob("*/*")):
    if path.suffix not in (".h", ".cpp"):
        continue
    source = path.parent.name
    for line in path.read_text(errors="replace").splitlines():
        match = include.match(line)
        if match and match.group(1) != source:
            edges.setdefault(source, {}).setdefault(match.group(1), []).append(f"{path.name} -> {match.group(2)}")

folders = sorted({d.name for d in framework.iterdir() if d.is_dir()})
for source in folders:
    targets = edges.get(source, {})
    print(f"{source}: " + ", ".join(f"{t}({len(v)})" for t, v in sorted(targets.items())))

# Tarjan's strongly connected components.
index, low, stack, on, groups = {}, {}, [], set(), []
def visit(v):
    index[v] = low[v] = len(index)
    stack.append(v)
    on.add(v)
    for w in edges.get(v, {}):
        if w not in index:
            visit(w)
            low[v] = min(low[v], low[w])
        elif w in on:
            low[v] = min(low[v], index[w])
    if low[v] == index[v]:
        group = []
        while True:
            w = stack.pop()
            on.discard(w)
            group.append(w)
            if w == v:
                break
        if len(group) > 1:
            groups.append(sorted(group))
for v in folders:
    if v not in index:
        visit(v)
for group in groups:
    print("circle: " + " <-> ".join(group))
    for a in group:
        for b in group:
            for edge in edges.get(a, {}).get(b, []):
                print(f"  {a} -> {b}: {edge}")
sys.exit(1 if groups else 0)
