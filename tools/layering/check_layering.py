#!/usr/bin/env python3
"""Checks the include layering of src/ against the libraries the build declares.

Each game folder src/FOLDER is the library quadrim_FOLDER, declared in src/CMakeLists.txt with the
folders whose headers it may include; each engine folder src/engine/FOLDER is declared there too, as
"engine/FOLDER" with the engine folders it may include. This check fails (exit 1, one line per fault)
when
- a file includes a header of a folder its library does not declare (its own folder and the
  engine's public headers aside: engine/sdl is for the program alone),
- a file of an engine folder includes a header of an engine folder it does not declare,
- the declared graph has a cycle, or a folder of src/ or src/engine/ has no declaration,
- a file of src/engine includes a game header or names the game,
- a file outside src/engine/sdl includes SDL,
- the table of declarations in src/README.md says otherwise than the build (so the drawing a
  newcomer reads cannot drift from the libraries).

  check_layering.py --src SRC --declared FILE    (FILE: one "folder:dep,dep" line per library)
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
# Words that belong to the game and never to the engine.
GAME_WORDS = re.compile(r"quadrim|playground|2048", re.IGNORECASE)


def read_declared(path):
    declared = {}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            line = line.strip()
            if not line:
                continue
            folder, _, deps = line.partition(":")
            declared[folder] = [d for d in deps.split(",") if d]
    return declared


def find_cycle(declared):
    """One cycle of the graph as a list of folders, or None."""
    state = {}  # folder -> "open" while on the path, "done" once finished

    def visit(folder, path):
        state[folder] = "open"
        for dep in declared.get(folder, []):
            if state.get(dep) == "open":
                return path[path.index(dep):] + [dep] if dep in path else [folder, dep]
            if dep not in state:
                found = visit(dep, path + [dep])
                if found:
                    return found
        state[folder] = "done"
        return None

    for folder in sorted(declared):
        if folder not in state:
            found = visit(folder, [folder])
            if found:
                return found
    return None


TABLE_ROW = re.compile(r"^\|\s*([a-z_/]+)\s*\|\s*([^|]*?)\s*\|\s*$")


def readme_table(path):
    """The "| library | declares |" rows of a README as {folder: [deps]}; None without a README."""
    if not os.path.isfile(path):
        return None
    table = {}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            match = TABLE_ROW.match(line.strip())
            if match and match.group(1) not in ("library", "folder"):
                deps = match.group(2)
                table[match.group(1)] = [] if deps in ("", "—", "-") else [d.strip() for d in deps.split(",")]
    return table


def check_readme(src, declared):
    table = readme_table(os.path.join(src, "README.md"))
    if table is None:
        return []
    faults = []
    for folder in sorted(set(table) | set(declared)):
        if folder not in declared:
            faults.append(f"src/README.md lists {folder}, which the build does not declare")
        elif folder not in table:
            faults.append(f"src/README.md does not list {folder}")
        elif sorted(table[folder]) != sorted(declared[folder]):
            faults.append(f"src/README.md says {folder} declares {', '.join(table[folder]) or 'nothing'}; "
                          f"the build says {', '.join(declared[folder]) or 'nothing'}")
    return faults


def source_files(root):
    for base, _, names in os.walk(root):
        for name in sorted(names):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(base, name)


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as lines:
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1), match.group(2)


def is_sdl(kind, header):
    return kind == "<" and (header.startswith("SDL2/") or re.match(r"SDL[_.a-z]", header))


def check(src, declared):
    faults = []
    folders = sorted(d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)) and d != "engine")
    for folder in folders:
        if folder not in declared:
            faults.append(f"src/{folder}: no library declared for this folder")
    cycle = find_cycle(declared)
    if cycle:
        faults.append("declared libraries form a cycle: " + " -> ".join(cycle))

    engine_root = os.path.join(src, "engine")
    engine_folders = sorted(d for d in os.listdir(engine_root)
                            if os.path.isdir(os.path.join(engine_root, d))) if os.path.isdir(engine_root) else []
    for folder in engine_folders:
        if "engine/" + folder not in declared:
            faults.append(f"src/engine/{folder}: no declaration for this engine folder")

    for path in source_files(engine_root):
        rel = os.path.relpath(path, os.path.dirname(src))
        in_sdl = os.sep + "sdl" + os.sep in path
        parts = os.path.relpath(path, engine_root).split(os.sep)
        unit = "engine/" + parts[0] if len(parts) > 1 else None
        for number, kind, header in includes(path):
            top = header.split("/", 1)[0]
            if unit and kind == '"' and top == "engine" and header.count("/") >= 2:
                used = "engine/" + header.split("/")[1]
                if used != unit and used not in declared.get(unit, []):
                    faults.append(f"{rel}:{number}: {unit} does not declare {used} (includes {header})")
            if kind == '"' and "/" in header and top != "engine" and top in folders:
                faults.append(f"{rel}:{number}: the engine includes the game header {header}")
            if kind == '"' and header.startswith("engine/sdl/") and not in_sdl:
                faults.append(f"{rel}:{number}: only engine/sdl includes its own headers, not {header}")
            if is_sdl(kind, header) and not in_sdl:
                faults.append(f"{rel}:{number}: SDL is included outside engine/sdl")
        with open(path, encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                word = GAME_WORDS.search(line)
                if word:
                    faults.append(f"{rel}:{number}: the engine names the game ('{word.group(0)}')")

    for folder in folders:
        allowed = set(declared.get(folder, [])) | {folder}
        for path in source_files(os.path.join(src, folder)):
            rel = os.path.relpath(path, os.path.dirname(src))
            for number, kind, header in includes(path):
                if is_sdl(kind, header):
                    faults.append(f"{rel}:{number}: SDL is included outside engine/sdl")
                    continue
                if kind != '"' or "/" not in header:
                    continue
                top = header.split("/", 1)[0]
                if header.startswith("engine/sdl/"):
                    faults.append(f"{rel}:{number}: {header} is for the program alone")
                elif top in folders or top == "engine":
                    if top not in allowed:
                        faults.append(f"{rel}:{number}: {folder} does not declare {top} (includes {header})")
    return faults + check_readme(src, declared)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--src", required=True)
    parser.add_argument("--declared", required=True)
    args = parser.parse_args()
    faults = check(os.path.abspath(args.src), read_declared(args.declared))
    for fault in faults:
        print("layering: " + fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
