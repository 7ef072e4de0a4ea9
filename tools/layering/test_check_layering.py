#!/usr/bin/env python3
"""Cases for check_layering.py on small source trees made for each case."""

import os
import tempfile
import unittest

import check_layering

ENGINE = {"engine/base": [], "engine/nodes": ["engine/base"], "engine/sdl": ["engine/base", "engine/nodes"]}
DECLARED = {"core": [], "style": ["core", "engine"], "widgets": ["engine", "style"], **ENGINE}

# (name, files of the tree, declared graph, expected fault fragments; empty = clean)
CASES = [
    ("declared includes pass", {"widgets/A.h": '#include "style/B.h"\n#include "engine/nodes/Node.h"\n',
                                "style/B.h": '#include "core/C.h"\n', "core/C.h": "",
                                "engine/nodes/Node.h": "#include <vector>\n"}, DECLARED, []),
    ("undeclared folder", {"style/B.cpp": '#include "widgets/A.h"\n', "widgets/A.h": "", "core/C.h": ""},
     DECLARED, ["src/style/B.cpp:1: style does not declare widgets"]),
    ("engine without a declaration", {"core/C.cpp": '#include "engine/base/Ref.h"\n'}, DECLARED,
     ["core does not declare engine"]),
    ("folder with no library", {"promo/P.h": "", "core/C.h": ""}, DECLARED,
     ["src/promo: no library declared"]),
    ("cycle", {"core/C.h": "", "style/S.h": ""}, {"core": ["style"], "style": ["core"]}, ["form a cycle"]),
    ("engine includes the game", {"engine/base/E.cpp": '#include "style/B.h"\n', "style/B.h": ""},
     DECLARED, ["the engine includes the game header style/B.h"]),
    ("engine names the game", {"engine/base/E.cpp": "// saves go to ~/.local/share/Quadrim\n"}, DECLARED,
     ["the engine names the game"]),
    ("SDL outside its backend", {"style/B.cpp": "#include <SDL.h>\n",
                                 "engine/sdl/W.cpp": "#include <SDL.h>\n"}, DECLARED,
     ["src/style/B.cpp:1: SDL is included outside engine/sdl"]),
    ("game includes the SDL backend", {"widgets/A.cpp": '#include "engine/sdl/WindowRuntime.h"\n'}, DECLARED,
     ["engine/sdl/WindowRuntime.h is for the program alone"]),
    ("engine folder includes a folder above it", {"engine/base/R.cpp": '#include "engine/nodes/Node.h"\n',
                                                  "engine/nodes/Node.h": '#include "engine/base/R.h"\n'},
     DECLARED, ["src/engine/base/R.cpp:1: engine/base does not declare engine/nodes"]),
    ("engine folder without a declaration", {"engine/audio/A.h": "", "engine/base/R.h": ""}, DECLARED,
     ["src/engine/audio: no declaration for this engine folder"]),
    ("engine folders in a cycle", {"engine/base/R.h": ""},
     {**DECLARED, "engine/base": ["engine/nodes"]}, ["form a cycle"]),
    ("README table agrees", {"core/C.h": "", "README.md": "| library | declares |\n|---|---|\n| core | — |\n"
                             "| style | engine, core |\n| widgets | engine, style |\n\n| folder | declares |\n|---|---|\n"
                             "| engine/base | |\n| engine/nodes | engine/base |\n"
                             "| engine/sdl | engine/base, engine/nodes |\n"}, DECLARED, []),
    ("README table drifts", {"core/C.h": "", "README.md": "| library | declares |\n| core | — |\n"
                             "| style | core |\n| promo | core |\n"}, DECLARED,
     ["README.md says style declares core; the build says core, engine", "README.md lists promo",
      "README.md does not list widgets"]),
]


class CheckLayeringTest(unittest.TestCase):
    def test_cases(self):
        for name, files, declared, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                src = os.path.join(root, "src")
                for rel, text in files.items():
                    os.makedirs(os.path.dirname(os.path.join(src, rel)), exist_ok=True)
                    with open(os.path.join(src, rel), "w", encoding="utf-8") as out:
                        out.write(text)
                faults = check_layering.check(src, declared)
                if not expected:
                    self.assertEqual(faults, [])
                for fragment in expected:
                    self.assertTrue(any(fragment in f for f in faults), f"{fragment!r} not in {faults}")
                self.assertEqual(len(faults) > 0, len(expected) > 0, faults)


if __name__ == "__main__":
    unittest.main()
