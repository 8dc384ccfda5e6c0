#!/usr/bin/env python3
"""The includes between the workbench's folders (product files; tests and benchmarks left out).

Prints one line per folder pair with the number of includes (-v: each include), then any cycle.
Exits 1 when the folders include each other in a circle.
Usage: scripts/workbench-includes.py [-v] [root]
"""
import collections
import os
import re
import sys

FOLDERS = ['app', 'document', 'views', 'frames', 'tools', 'program']
INCLUDE = re.compile(r'^\s*#\s*include\s+"workbench/(\w+)/([^"]+)"')


def edges(root):
    found = collections.defaultdict(list)
    for folder in FOLDERS:
        for path, subfolders, files in os.walk(os.path.join(root, 'workbench', folder)):
            subfolders[:] = [d for d in subfolders if d not in ('tests', 'benchmarks')]
            for name in files:
                if not name.endswith(('.h', '.cpp')):
                    continue
                source = os.path.join(path, name)
                with open(source, encoding='utf-8', errors='replace') as text:
                    for line in text:
                        match = INCLUDE.match(line)
                        if match and match.group(1) != folder and match.group(1) in FOLDERS:
                            found[(folder, match.group(1))].append(
                                f'{os.path.relpath(source, root)} -> {match.group(2)}')
    return found


def cycles(found):
    graph = collections.defaultdict(set)
    for source, target in found:
        graph[source].add(target)
    state, stack, circles = {}, [], []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for target in sorted(graph[node]):
            if state.get(target) == 1:
                circles.append(stack[stack.index(target):] + [target])
            elif not state.get(target):
                visit(target)
        stack.pop()
        state[node] = 2

    for node in sorted(graph):
        if not state.get(node):
            visit(node)
    return circles


def main():
    args = [a for a in sys.argv[1:] if a != '-v']
    found = edges(args[0] if args else '.')
    for (source, target), includes in sorted(found.items()):
        print(f'{source} -> {target}: {len(includes)}')
        if '-v' in sys.argv:
            for include in includes:
                print(f'    {include}')
    circles = cycles(found)
    for circle in circles:
        print('cycle: ' + ' -> '.join(circle))
    if not circles:
        print('no cycle')
    return 1 if circles else 0


if __name__ == '__main__':
    sys.exit(main())
