#!/usr/bin/env python3
"""The layer check itself, on small trees: it passes a clean one and names every stray arrow."""
import pathlib
import subprocess
import sys
import unittest

HERE = pathlib.Path(__file__).resolve().parent
CHECK = HERE / "check_layers.py"
TREES = HERE / "data" / "layers"


def check(tree):
    result = subprocess.run([sys.executable, str(CHECK), str(TREES / tree),
                             str(TREES / tree / "areas.txt")], capture_output=True, text=True)
    return result.returncode, result.stdout.splitlines()


class CheckLayers(unittest.TestCase):
    def test_clean_tree_passes(self):
        code, lines = check("clean")
        self.assertEqual(code, 0, lines)

    def test_includes_against_the_arrows_are_named(self):
        code, lines = check("stray")
        self.assertEqual(code, 1)
        self.assertEqual(sorted(lines), [
            "high/high.cpp includes high/inner/inner.h, but high/ does not use high/inner/",
            "high/inner/inner.cpp includes low/low.h, but high/inner/ does not use low/",
            "low/low.cpp includes high/high.h, but low/ does not use high/",
        ])

    def test_circle_of_declared_arrows_fails(self):
        code, lines = check("circle")
        self.assertEqual(code, 1)
        self.assertIn("the areas' arrows run in a circle: a -> b -> a", lines)

    def test_circle_through_a_nested_area_fails(self):
        code, lines = check("nested_circle")
        self.assertEqual(code, 1)
        self.assertEqual(lines, ["the top-level folders' arrows run in a circle: a -> b -> a"])


if __name__ == "__main__":
    unittest.main()
