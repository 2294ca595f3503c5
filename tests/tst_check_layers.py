#!/usr/bin/env python3
"""The layer check itself, on small trees: it passes a clean one and names every stray arrow."""
import pathlib
import subprocess
import sys
import unittest

HERE = pathlib.Path(__file__).resolve().parent
CHECK = HERE / "check_layers.py"
TREES = HERE / "data" / "layers"

# Each tree under data/layers and every line the check must print for it; a tree with lines must
# fail, one without must pass.
CASES = {
    "clean": [],
    # Includes against the arrows, between areas and between an area and one nested in it.
    "stray": [
        "high/high.cpp includes high/inner/inner.h, but high/ does not use high/inner/",
        "high/inner/inner.cpp includes low/low.h, but high/inner/ does not use low/",
        "low/low.cpp includes high/high.h, but low/ does not use high/",
    ],
    "circle": ["the areas' arrows run in a circle: a -> b -> a"],
    "nested_circle": ["the top-level folders' arrows run in a circle: a -> b -> a"],
    # Rooms of one folder: one room including from another it does not use (the files from the
    # display), and a file beside the rooms in none of them. A way nested in its room's folder
    # and a window using the rooms it declares pass.
    "rooms": [
        "platform/files/file_write.cpp includes platform/display/present_path.h, but "
        "platform/files/ does not use platform/display/",
        "platform/loose.h lies in no area",
    ],
}


def check(tree):
    result = subprocess.run([sys.executable, str(CHECK), str(TREES / tree),
                             str(TREES / tree / "areas.txt")], capture_output=True, text=True)
    return result.returncode, result.stdout.splitlines()


class CheckLayers(unittest.TestCase):
    def test_trees(self):
        for tree, expected in CASES.items():
            with self.subTest(tree=tree):
                code, lines = check(tree)
                if expected:
                    self.assertEqual(code, 1, lines)
                    self.assertEqual(sorted(lines), sorted(expected))
                else:
                    self.assertEqual(code, 0, lines)


if __name__ == "__main__":
    unittest.main()
