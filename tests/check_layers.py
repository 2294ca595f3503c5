#!/usr/bin/env python3
"""Holds every source folder's #include lines to the arrows its CMake area declares.

Usage: check_layers.py SOURCE_ROOT AREAS_FILE

AREAS_FILE has one area a line, "<folder> <folder it uses>...", as the build writes it. A file
belongs to the area of the deepest area folder that holds it. The check fails when a file
includes from another area that its own area does not use, when a source file lies in a
top-level folder that holds areas but in none of them (platform/x.h beside the rooms
platform/files/ and platform/display/, say: nothing would hold its arrows), or when the declared
arrows run in a circle: between areas, or between the top-level folders that hold them (an area
nested in another folder speaks for that folder too, so ui/x using scene while scene uses ui/y
is a circle between ui and scene).
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SOURCES = {".h", ".hpp", ".cpp", ".cc"}


def read_areas(path):
    areas = {}
    for line in pathlib.Path(path).read_text().splitlines():
        parts = line.split()
        if parts:
            areas[parts[0]] = set(parts[1:])
    return areas


def area_of(path, areas):
    """The deepest area folder that holds path (a path relative to the source root)."""
    best = None
    for folder in areas:
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def find_circle(areas):
    """One circle of arrows as a list of folders, or None."""
    state = {}

    def visit(folder, trail):
        state[folder] = "open"
        for used in sorted(areas.get(folder, ())):
            if state.get(used) == "open":
                return trail[trail.index(used):] + [used]
            if used not in state:
                found = visit(used, trail + [used])
                if found:
                    return found
        state[folder] = "done"
        return None

    for folder in sorted(areas):
        if folder not in state:
            found = visit(folder, [folder])
            if found:
                return found
    return None


def top_level(areas):
    """The arrows between the top-level folders that hold the areas."""
    folders = {}
    for folder, uses in areas.items():
        top = folder.split("/")[0]
        folders.setdefault(top, set()).update(
            used.split("/")[0] for used in uses if used.split("/")[0] != top)
    return folders


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = pathlib.Path(argv[1])
    areas = read_areas(argv[2])
    problems = []
    circle = find_circle(areas)
    if circle:
        problems.append("the areas' arrows run in a circle: " + " -> ".join(circle))
    else:
        circle = find_circle(top_level(areas))
        if circle:
            problems.append("the top-level folders' arrows run in a circle: " +
                            " -> ".join(circle))
    for top in sorted({folder.split("/")[0] for folder in areas}):
        for file in sorted((root / top).rglob("*")):
            name = file.relative_to(root).as_posix()
            if file.suffix in SOURCES and area_of(name, areas) is None:
                problems.append(f"{name} lies in no area")
    for folder in sorted(areas):
        for file in sorted((root / folder).rglob("*")):
            if file.suffix not in SOURCES:
                continue
            name = file.relative_to(root).as_posix()
            if area_of(name, areas) != folder:
                continue
            for included in INCLUDE.findall(file.read_text(errors="replace")):
                target = area_of(included, areas)
                if target is None or target == folder or target in areas[folder]:
                    continue
                problems.append(f"{name} includes {included}, but {folder}/ does not use "
                                f"{target}/")
    for problem in problems:
        print(problem)
    if not problems:
        print(f"{len(areas)} areas; every include follows their arrows")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
