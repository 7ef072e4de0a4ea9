#!/usr/bin/env python3
"""The page's font maker against the desktop's font files: the font generator built for node from
the page's own font maker and FreeType (build-web/tools/quadrim_fontgen_node.js) renders faces and
sizes the native build lists in font-faces.tsv, and every .fnt and page must be the bytes the
native quadrim_fontgen wrote. Sizes on both sides of the hinting switch at 40 pixels and large
ones, where a different curve path in FreeType shows first.
Usage: fonts_suite.py BUILD_WEB NATIVE_BUILD
"""
import os
import subprocess
import sys
import tempfile
import unittest

BUILD_WEB, NATIVE = (sys.argv.pop(1), sys.argv.pop(1)) if len(sys.argv) >= 3 else ("build-web", "build")
SIZES = {8, 13, 36, 40, 64, 150, 300}


def listed_fonts(assets):
    charset, fonts = None, []
    with open(os.path.join(assets, "font-faces.tsv"), encoding="utf-8") as f:
        for line in f.read().splitlines():
            fields = line.split("\t")
            if fields[0] == "charset":
                charset = fields[1]
            elif fields[0] == "font":
                fonts.append((fields[1], int(fields[2]), fields[3:]))
    return charset, fonts


class FontsMatchTheDesktop(unittest.TestCase):
    def test_the_page_renders_the_desktops_fonts_byte_for_byte(self):
        assets = os.path.join(NATIVE, "assets")
        tool = os.path.join(BUILD_WEB, "tools", "quadrim_fontgen_node.js")
        charset, fonts = listed_fonts(assets)
        chosen = [f for f in fonts if f[1] in SIZES and "/sized/" in f[0]]
        self.assertGreaterEqual(len(chosen), 4 * len(SIZES) - 4, "font-faces.tsv lists too few fonts")
        with tempfile.TemporaryDirectory() as out:
            for name, size, faces in chosen:
                with self.subTest(name):
                    stem = os.path.basename(name)[:-len(".fnt")]
                    args = ["node", tool, "--font", faces[0], "--size", str(size), "--charset", charset,
                            "--out", os.path.join(out, stem)]
                    for fallback in faces[1:]:
                        args += ["--fallback", fallback]
                    run = subprocess.run(args, capture_output=True, text=True)
                    self.assertEqual(run.returncode, 0, run.stderr[-500:])
                    folder = os.path.join(assets, os.path.dirname(name))
                    expected = sorted(f for f in os.listdir(folder)
                                      if f == stem + ".fnt" or (f.startswith(stem + "_") and f.endswith(".png")))
                    made = sorted(f for f in os.listdir(out) if f == stem + ".fnt" or f.startswith(stem + "_"))
                    self.assertEqual(made, expected)
                    for file in expected:
                        with open(os.path.join(folder, file), "rb") as a, open(os.path.join(out, file), "rb") as b:
                            self.assertTrue(a.read() == b.read(), f"{file} differs from the desktop's")


if __name__ == "__main__":
    unittest.main(verbosity=2)
