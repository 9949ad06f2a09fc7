#!/usr/bin/env python3
"""Checks that every include of the code under src/ runs down the layers.

Each include is resolved as the compiler resolves it (a quoted one first
beside the including file, then from src/; an angled one from src/),
whatever its spelling ("app/main.h", "../app/main.h", a path through a
link), and the file it names is placed in its layer by its folder. A file
of a layer may include its own layer's files and those of the layers below
it, as the table given says; anything else is named with file and line.

    check_layers.py --root SRC --layer FOLDER=BELOW,BELOW ... [--file PATH --as FOLDER ...] [--no-tree | --probes]

Every source file under SRC is checked, and each --file given as a file of
the layer --as names (it need not lie in that folder: a suite that links
one layer only, a probe); --no-tree checks the given files alone. With
--probes each given file holds an include that runs up, and the check
succeeds only when it names every one of them.
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCES = (".cpp", ".h")


def layer_of(path, root, folders):
    """The layer folder a file lies in (the longest that holds it), or None."""
    relative = os.path.relpath(path, root)
    if relative.startswith(os.pardir + os.sep):
        return None
    best = None
    for folder in folders:
        if relative.startswith(folder + os.sep) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def resolve(name, quoted, directories, root):
    """The file an include names, as the compiler finds it, or None."""
    candidates = [os.path.join(d, name) for d in directories] if quoted else []
    candidates.append(os.path.join(root, name))
    for candidate in candidates:
        if os.path.isfile(candidate):
            return os.path.realpath(candidate)
    return None


def check(path, layer, root, allowed):
    """The includes of one file that reach above its layer."""
    problems = []
    # Beside the file, and, for a file that stands for one of the layer's
    # own, in the layer's folder.
    directories = [os.path.dirname(os.path.abspath(path)), os.path.join(root, layer)]
    with open(path, encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = resolve(match.group(2), match.group(1) == '"', directories, root)
            if target is None:
                continue  # not ours (Qt, the C++ library) or not there at all
            used = layer_of(target, root, allowed)
            if used is not None and used != layer and used not in allowed[layer]:
                problems.append(f"{path}:{number}: {layer}/ may not include {match.group(2)}, "
                                f"a file of {used}/ (it may use: {', '.join(allowed[layer]) or 'nothing'})")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", required=True, help="the src folder")
    parser.add_argument("--layer", action="append", default=[], metavar="FOLDER=BELOW,...",
                        help="a layer's folder and the folders of the layers it may use")
    parser.add_argument("--file", action="append", default=[], help="check only this file")
    parser.add_argument("--as", dest="as_layer", action="append", default=[],
                        help="the layer folder each --file counts as")
    parser.add_argument("--no-tree", action="store_true", help="check the --file files alone")
    parser.add_argument("--probes", action="store_true",
                        help="the --file files each include a file above their layer: succeed only when "
                             "every one of them is named (implies --no-tree)")
    args = parser.parse_args()

    root = os.path.realpath(args.root)
    allowed = {}
    for entry in args.layer:
        folder, _, below = entry.partition("=")
        allowed[folder] = [b for b in below.split(",") if b]
    if len(args.file) != len(args.as_layer) or any(a not in allowed for a in args.as_layer):
        sys.exit("each --file needs an --as naming one of the layers")

    files = list(zip(args.file, args.as_layer))
    if not args.no_tree and not args.probes:
        for directory, _, names in os.walk(root):
            for name in sorted(names):
                if name.endswith(SOURCES):
                    path = os.path.join(directory, name)
                    layer = layer_of(os.path.realpath(path), root, allowed)
                    if layer is not None:
                        files.append((path, layer))

    problems = []
    passed = []
    for path, layer in files:
        found = check(path, layer, root, allowed)
        problems += found
        if not found:
            passed.append(path)
    for problem in problems:
        print(problem)
    print(f"{len(files)} files, {len(problems)} includes above their layer")
    if args.probes:
        for path in passed:
            print(f"{path}: its include above its layer was not found")
        return 1 if passed else 0
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
