#!/usr/bin/env python3
"""Cases for check_depends.py: what it reads from ldd and Depends, and each kind of mismatch."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_depends  # noqa: E402

LDD = """\tlinux-vdso.so.1 (0x00007ffd2b5f2000)
\tlibSDL2-2.0.so.0 => /lib/x86_64-linux-gnu/libSDL2-2.0.so.0 (0x00007f1)
\tlibc.so.6 => /lib/x86_64-linux-gnu/libc.so.6 (0x00007f2)
\tlibasound.so.2 => /lib/x86_64-linux-gnu/libasound.so.2 (0x00007f3)
\tlibjack.so.0 => /lib/x86_64-linux-gnu/libjack.so.0 (0x00007f4)
\t/lib64/ld-linux-x86-64.so.2 (0x00007f5)
"""
LOADED, MISSING = check_depends.parse_ldd(LDD)
NEEDED = ["libSDL2-2.0.so.0", "libc.so.6"]
OWNERS = {
    "/lib/x86_64-linux-gnu/libSDL2-2.0.so.0": "libsdl2-2.0-0",
    "/lib/x86_64-linux-gnu/libc.so.6": "libc6",
    "/lib/x86_64-linux-gnu/libasound.so.2": "libasound2",
    "/lib/x86_64-linux-gnu/libjack.so.0": "libjack0",
    "/lib64/ld-linux-x86-64.so.2": "libc6",
}
# libjack0 comes through a virtual package, as installed_dependencies() resolves it.
INSTALLED = {"libsdl2-2.0-0": {"libasound2", "libc6", "libjack-0.125"}, "libasound2": {"libc6"},
             "libjack-0.125": {"libjack0"}, "libjack0": {"libc6"}, "libc6": set()}
DEPENDS = {"libsdl2-2.0-0", "libc6"}

# (name, loaded, missing, needed, owners, depends, expected fault fragments; empty = in step)
CASES = [
    ("in step", LOADED, MISSING, NEEDED, OWNERS, DEPENDS, []),
    ("a linked library's package left out", LOADED, MISSING, NEEDED, OWNERS, {"libc6"},
     ["links libSDL2-2.0.so.0 from libsdl2-2.0-0, which Depends does not name",
      "loads libasound.so.2 from libasound2, which Depends does not pull in",
      "loads libjack.so.0 from libjack0, which Depends does not pull in"]),
    ("a package named only through another", LOADED, MISSING, NEEDED + ["libasound.so.2"], OWNERS, DEPENDS,
     ["links libasound.so.2 from libasound2, which Depends does not name"]),
    ("a loaded library nothing pulls in", {**LOADED, "libfoo.so.1": "/usr/lib/libfoo.so.1"}, MISSING, NEEDED,
     {**OWNERS, "/usr/lib/libfoo.so.1": "libfoo1"}, DEPENDS,
     ["loads libfoo.so.1 from libfoo1, which Depends does not pull in"]),
    ("a build tool in Depends", LOADED, MISSING, NEEDED, OWNERS, DEPENDS | {"cmake"},
     ["Depends names cmake, whose libraries the program does not link"]),
    ("a development package in Depends", LOADED, MISSING, NEEDED, OWNERS, DEPENDS | {"libsdl2-dev"},
     ["Depends names libsdl2-dev (a development package)"]),
    ("a library ldd cannot find", LOADED, ["libgone.so.3"], NEEDED + ["libgone.so.3"], OWNERS, DEPENDS,
     ["ldd finds no libgone.so.3"]),
    ("a library no package owns", {**LOADED, "libx.so": "/opt/libx.so"}, MISSING, NEEDED, OWNERS, DEPENDS,
     ["libx.so (/opt/libx.so) belongs to no installed package"]),
]


class CheckDependsCases(unittest.TestCase):
    def test_cases(self):
        for name, loaded, missing, needed, owners, depends, expected in CASES:
            with self.subTest(name):
                found = check_depends.faults(loaded, missing, needed, owners, depends, INSTALLED)
                for fragment in expected:
                    self.assertTrue(any(fragment in line for line in found), f"no '{fragment}' in {found}")
                self.assertEqual(len(found), len(expected), found)

    def test_reads_ldd(self):
        self.assertEqual(sorted(LOADED), ["ld-linux-x86-64.so.2", "libSDL2-2.0.so.0", "libasound.so.2",
                                          "libc.so.6", "libjack.so.0"])
        self.assertEqual(check_depends.parse_ldd("\tlibq.so.1 => not found\n"), ({}, ["libq.so.1"]))

    def test_libraries_opened_at_run_time(self):
        known = check_depends.parse_ldconfig(
            "2 libs found in cache `/etc/ld.so.cache'\n"
            "\tlibcurl.so.4 (libc6,x86-64) => /lib/x86_64-linux-gnu/libcurl.so.4\n"
            "\tlibcurl.so.4 (libc6) => /lib/i386-linux-gnu/libcurl.so.4\n")
        self.assertEqual(known, {"libcurl.so.4": "/lib/x86_64-linux-gnu/libcurl.so.4"})
        program = b"\x7fELF...libcurl.so.4\0libSDL2_mixer-2.0.so.0\0"
        cases = [
            (["libcurl.so.4"], []),
            (["libSDL2_mixer-2.0.so.0"], ["the loader knows no libSDL2_mixer-2.0.so.0"]),
            (["libcurl-gnutls.so.4"], ["the program no longer names libcurl-gnutls.so.4"]),
        ]
        for sonames, expected in cases:
            with self.subTest(sonames):
                found = check_depends.opened_faults(program, sonames, known)
                self.assertEqual(len(found), len(expected), found)
                for fragment, line in zip(expected, found):
                    self.assertIn(fragment, line)

    def test_reads_relation_fields(self):
        field = "libc6 (>= 2.36), libjack-jackd2-0 | libjack-0.125, libstdc++6:amd64 (>= 12)"
        self.assertEqual(check_depends.parse_relation_field(field),
                         {"libc6", "libjack-jackd2-0", "libjack-0.125", "libstdc++6"})
        self.assertEqual(check_depends.parse_relation_field(", "), set())


if __name__ == "__main__":
    unittest.main()
