#!/usr/bin/env python3
"""Copies the generated assets a page loads into one folder for emscripten's file packager.

The bitmap fonts the native build lists in font-faces.tsv are not copied, nor their pages kept in
the texture pack (they were 7.5 MB of LZ4 that gzip cannot shrink): their faces are, with a font
manifest (generated-fonts.tsv, read by engine/fonts/GeneratedFonts) from which the page renders each
font the first time a label asks for it, the same bytes the native generator wrote.

The texture pack (textures.pack) holds the decoded pixels of every picture it lists; those PNG
files are written empty, so their names still resolve and the package does not carry them twice.
The pack is copied with each picture's data held once (entries with the same bytes share them).
Files that did not change are left alone, so a second build repackages nothing new.
"""
import os
import re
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


HEADER = struct.Struct("<4sIII")
# Name offset and length, width, height, format, data offset, packed size, pixel bytes, reserved.
ENTRY = struct.Struct("<IIIIIQIII")


def shared_data_pack(data, dropped=frozenset()):
    """The same pack without the entries named in dropped, and with entries whose packed bytes are
    equal pointing at one copy of them."""
    magic, version, count, reserved = HEADER.unpack_from(data, 0)
    rows = [list(ENTRY.unpack_from(data, HEADER.size + ENTRY.size * i)) for i in range(count)]
    rows = [row for row in rows if data[row[0]:row[0] + row[1]].decode("utf-8") not in dropped]
    count = len(rows)
    names_start = HEADER.size + ENTRY.size * count
    names = bytearray()
    for row in rows:
        name = data[row[0]:row[0] + row[1]]
        row[0] = names_start + len(names)
        names += name
    blobs = bytearray()
    offsets = {}
    data_start = names_start + len(names)
    for row in rows:
        blob = data[row[5]:row[5] + row[6]]
        if len(blob) != row[6]:
            sys.exit("stage_assets: the texture pack is truncated")
        if blob not in offsets:
            offsets[blob] = data_start + len(blobs)
            blobs += blob
        row[5] = offsets[blob]
    out = bytearray(HEADER.pack(magic, version, count, reserved))
    for row in rows:
        out += ENTRY.pack(*row)
    return bytes(out + names + blobs)


CHANGED = []  # paths written this run
FACES_LIST = "font-faces.tsv"
MANIFEST = "generated-fonts.tsv"
FACES_FOLDER = "fonts/faces"


def staged_face_name(path):
    """fonts/faces/NAME for a face file: its own name, with only characters a manifest field and a
    URL keep as they are."""
    return FACES_FOLDER + "/" + re.sub(r"[^A-Za-z0-9._-]", "-", os.path.basename(path))


def generated_fonts(source):
    """From the native build's list of fonts and their faces: the manifest's text, the files it
    needs copied ({staged name: source path}) and the fonts' own files the page does not carry
    (each .fnt and its pages). None when the build has no such list."""
    listed = os.path.join(source, FACES_LIST)
    if not os.path.exists(listed):
        return None
    lines = ["# Fonts the page renders from their faces when a label first asks for them."]
    copies = {}
    left_out = set()
    with open(listed, encoding="utf-8") as f:
        for number, line in enumerate(f.read().splitlines(), 1):
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if fields[0] == "charset" and len(fields) == 2:
                copies["fonts/charset.txt"] = fields[1]
                lines.append("charset\tfonts/charset.txt")
            elif fields[0] == "font" and len(fields) >= 4 and fields[1].endswith(".fnt"):
                faces = []
                for face in fields[3:]:
                    copies[staged_face_name(face)] = face
                    faces.append(staged_face_name(face))
                lines.append("\t".join(["font", fields[1], fields[2]] + faces))
                stem = fields[1][:-len(".fnt")]
                left_out.add(fields[1])
                folder = os.path.join(source, os.path.dirname(stem))
                page = re.compile(re.escape(os.path.basename(stem)) + r"_[0-9]+\.png")
                for name in os.listdir(folder) if os.path.isdir(folder) else []:
                    if page.fullmatch(name):
                        left_out.add(os.path.dirname(stem) + "/" + name)
            else:
                sys.exit(f"stage_assets: line {number} of {listed} is not understood")
    for staged, path in copies.items():
        if not os.path.isfile(path):
            sys.exit(f"stage_assets: {path} (listed in {listed}) is missing")
    return "\n".join(lines) + "\n", copies, left_out


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    CHANGED.append(path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    source, target = sys.argv[1], sys.argv[2]
    pack = os.path.join(source, "textures.pack")
    names = packed_names(pack)
    fonts = generated_fonts(source)
    left_out = fonts[2] if fonts else set()
    wanted = {"textures.pack"}
    for entry in ENTRIES:
        for folder, _, files in os.walk(os.path.join(source, entry)):
            for name in files:
                rel = os.path.relpath(os.path.join(folder, name), source).replace(os.sep, "/")
                if rel not in left_out:
                    wanted.add(rel)
    copies = {}
    if fonts:
        write_if_changed(os.path.join(target, MANIFEST), fonts[0].encode("utf-8"))
        wanted.add(MANIFEST)
        copies = fonts[1]
        wanted.update(copies)
    for rel in sorted(wanted):
        src = copies.get(rel, os.path.join(source, rel))
        dst = os.path.join(target, rel)
        if rel == MANIFEST:
            continue
        if rel == "textures.pack":
            with open(src, "rb") as f:
                write_if_changed(dst, shared_data_pack(f.read(), left_out))
        elif rel in names:
            write_if_changed(dst, b"")
        elif not os.path.exists(dst) or os.path.getmtime(dst) < os.path.getmtime(src):
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            shutil.copy2(src, dst)
            CHANGED.append(dst)
    for folder, _, files in os.walk(target):
        for name in files:
            rel = os.path.relpath(os.path.join(folder, name), target).replace(os.sep, "/")
            if rel not in wanted:
                os.remove(os.path.join(folder, name))
                CHANGED.append(rel)
    # The program's link packages the folder: it follows TARGET.stamp, written when anything changed.
    stamp = target.rstrip("/") + ".stamp"
    if CHANGED or not os.path.exists(stamp):
        with open(stamp, "w") as f:
            f.write(f"{len(CHANGED)} files changed\n")


if __name__ == "__main__":
    main()
