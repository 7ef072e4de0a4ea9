#!/usr/bin/env python3
"""Writes the site's service worker from its template: the list of the site's files and a version
made of the game's version and a hash of those files, so that every build that changes any file of
the site has a worker of its own (and with it a cache of its own).
    stamp_site.py SITE_DIR TEMPLATE GAME_VERSION
"""
import hashlib
import json
import os
import sys

WORKER = "service-worker.js"


def site_files(site):
    files = []
    for folder, _, names in os.walk(site):
        for name in names:
            path = os.path.relpath(os.path.join(folder, name), site).replace(os.sep, "/")
            if path != WORKER and not name.startswith("."):
                files.append(path)
    return sorted(files)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    site, template, game_version = sys.argv[1:]
    files = site_files(site)
    digest = hashlib.sha256()
    for path in files:
        digest.update(path.encode() + b"\0")
        with open(os.path.join(site, path), "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    version = f"{game_version}-{digest.hexdigest()[:16]}"
    with open(template, encoding="utf-8") as f:
        text = f.read()
    # "./" is the page at the site's own address.
    text = text.replace("@SITE_VERSION@", version).replace("@SITE_FILES@", json.dumps(["./"] + files))
    target = os.path.join(site, WORKER)
    if os.path.exists(target):
        with open(target, encoding="utf-8") as f:
            if f.read() == text:
                return
    with open(target + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(target + ".tmp", target)


if __name__ == "__main__":
    main()
