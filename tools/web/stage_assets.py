#!/usr/bin/env python3
"""Copies the generated assets a page loads into one folder for emscripten's file packager.

The texture pack (textures.pack) holds the decoded pixels of every picture it lists; those PNG
files are written empty, so their names still resolve and the package does not carry them twice.
Files that did not change are left alone, so a second build repackages nothing new.
"""
import os
import shutil
import struct
import sys

ENTRIES = ("fonts", "audio", "ImagesSmall", "ImagesBig", "ImagesVeryBig")


def packed_names(pack):
    with open(pack, "rb") as f:
        data = f.read()
    if data[:4] != b"QTPK":
        sys.exit(f"stage_assets: {pack} is not a texture pack")
    _, count, _ = struct.unpack_from("<III", data, 4)
    names = set()
    for i in range(count):
        offset, length = struct.unpack_from("<II", data, 16 + 40 * i)
        names.add(data[offset:offset + length].decode("utf-8"))
    return names


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    source, target = sys.argv[1], sys.argv[2]
    pack = os.path.join(source, "textures.pack")
    names = packed_names(pack)
    wanted = {"textures.pack"}
    for entry in ENTRIES:
        for folder, _, files in os.walk(os.path.join(source, entry)):
            for name in files:
                rel = os.path.relpath(os.path.join(folder, name), source).replace(os.sep, "/")
                wanted.add(rel)
    for rel in sorted(wanted):
        src = os.path.join(source, rel)
        dst = os.path.join(target, rel)
        if rel in names:
            write_if_changed(dst, b"")
        elif not os.path.exists(dst) or os.path.getmtime(dst) < os.path.getmtime(src):
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            shutil.copy2(src, dst)
    for folder, _, files in os.walk(target):
        for name in files:
            rel = os.path.relpath(os.path.join(folder, name), target).replace(os.sep, "/")
            if rel not in wanted:
                os.remove(os.path.join(folder, name))


if __name__ == "__main__":
    main()
