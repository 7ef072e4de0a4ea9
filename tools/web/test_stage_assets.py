#!/usr/bin/env python3
"""Cases for stage_assets.py: the fonts the native build lists by their faces leave the staged
folder and the texture pack, their faces and the page's font manifest come in, the rest stays."""

import os
import struct
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import stage_assets  # noqa: E402


def pack_of(pictures):
    """A texture pack holding each name with a few bytes of its own."""
    names_start = stage_assets.HEADER.size + stage_assets.ENTRY.size * len(pictures)
    names = b"".join(name.encode() for name in pictures)
    data_start = names_start + len(names)
    out = bytearray(stage_assets.HEADER.pack(b"QTPK", 1, len(pictures), 0))
    name_at, data_at = names_start, data_start
    for i, name in enumerate(pictures):
        out += stage_assets.ENTRY.pack(name_at, len(name), 1, 1, 0, data_at, 4, 4, 0)
        name_at += len(name)
        data_at += 4
    return bytes(out + names + b"".join(struct.pack("<I", i) for i in range(len(pictures))))


def write(path, data=b""):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


class StageAssets(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        root = self.temp.name
        self.source, self.target = os.path.join(root, "assets"), os.path.join(root, "staged")
        self.face = os.path.join(root, "faces", "Some Face.ttf")
        write(self.face, b"face bytes")
        write(os.path.join(root, "charset.txt"), "é".encode())
        for name in ("fonts/title_10.fnt", "fonts/title_10_0.png", "fonts/title_10_1.png", "fonts/kept_10.fnt",
                     "fonts/kept_10_0.png", "ImagesBig/tile.png", "fonts/sized/title_100_0.png"):
            write(os.path.join(self.source, name), b"x")
        write(os.path.join(self.source, "textures.pack"),
              pack_of(["fonts/title_10_0.png", "fonts/title_10_1.png", "fonts/kept_10_0.png", "ImagesBig/tile.png"]))

    def tearDown(self):
        self.temp.cleanup()

    def stage(self, faces_list):
        if faces_list is not None:
            write(os.path.join(self.source, "font-faces.tsv"), faces_list.encode())
        return subprocess.run([sys.executable, os.path.join(HERE, "stage_assets.py"), self.source, self.target],
                              capture_output=True, text=True)

    def staged(self):
        found = set()
        for folder, _, files in os.walk(self.target):
            found.update(os.path.relpath(os.path.join(folder, f), self.target) for f in files)
        return found

    def test_listed_fonts_are_left_to_the_page_and_their_faces_come_in(self):
        charset = os.path.join(self.temp.name, "charset.txt")
        result = self.stage(f"# fonts\ncharset\t{charset}\nfont\tfonts/title_10.fnt\t10\t{self.face}\t{self.face}\n")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.staged(), {"textures.pack", "generated-fonts.tsv", "fonts/charset.txt",
                                         "fonts/faces/Some-Face.ttf", "fonts/kept_10.fnt", "fonts/kept_10_0.png",
                                         "ImagesBig/tile.png", "fonts/sized/title_100_0.png"})
        with open(os.path.join(self.target, "generated-fonts.tsv"), encoding="utf-8") as f:
            lines = f.read().splitlines()
        self.assertEqual(lines[1:], ["charset\tfonts/charset.txt",
                                     "font\tfonts/title_10.fnt\t10\tfonts/faces/Some-Face.ttf\tfonts/faces/Some-Face.ttf"])
        packed = stage_assets.packed_names(os.path.join(self.target, "textures.pack"))
        self.assertEqual(packed, {"fonts/kept_10_0.png", "ImagesBig/tile.png"})
        # What the pack holds is staged empty; the face is copied whole.
        self.assertEqual(os.path.getsize(os.path.join(self.target, "ImagesBig/tile.png")), 0)
        with open(os.path.join(self.target, "fonts/faces/Some-Face.ttf"), "rb") as f:
            self.assertEqual(f.read(), b"face bytes")

    def test_without_a_faces_list_every_font_is_staged(self):
        result = self.stage(None)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("fonts/title_10.fnt", self.staged())
        self.assertNotIn("generated-fonts.tsv", self.staged())
        self.assertEqual(len(stage_assets.packed_names(os.path.join(self.target, "textures.pack"))), 4)

    def test_a_missing_face_or_a_malformed_line_stops_the_staging(self):
        for faces_list, said in ((f"font\tfonts/title_10.fnt\t10\t{self.face}.gone\n", "is missing"),
                                 ("font\tfonts/title_10.fnt\n", "line 1")):
            with self.subTest(said):
                result = self.stage(faces_list)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(said, result.stderr)


if __name__ == "__main__":
    unittest.main()
