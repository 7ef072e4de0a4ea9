#!/usr/bin/env python3
"""The installed web app in headless Chromium: the service worker keeps the site, so the game
starts with the web server stopped, and a new build replaces the old at the next start, the save
kept through both. Each test serves its own copy of the site (a new build is made in it by
changing a file and stamping the worker again, as the build does). Usage:
    offline_suite.py SITE_DIR [unittest options]
"""
import functools
import http.server
import json
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import browser_suite
import page_dump
from chromium import Chromium

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
STAMP = os.path.join(ROOT, "tools", "web", "stamp_site.py")
WORKER_TEMPLATE = os.path.join(ROOT, "apps", "quadrim", "web", "service-worker.js")
# What a browser says while its server is away: the worker's check for a new build fails.
OFFLINE_NOISE = re.compile(r"ERR_CONNECTION_REFUSED|Failed to fetch|An unknown error occurred when fetching the script")


class Site:
    """A copy of the site served on one loopback port, which can be stopped and served again
    there (the same origin, so the same worker and storage)."""

    def __init__(self, source):
        self.folder = tempfile.mkdtemp(prefix="quadrim-site-")
        shutil.copytree(source, self.folder, dirs_exist_ok=True)
        self.port = 0
        self.server = None
        self.start()
        self.base = f"http://127.0.0.1:{self.port}/"

    def start(self):
        handler = functools.partial(browser_suite.QuietHandler, directory=self.folder)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", self.port), handler)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()
        self.server = None

    def is_up(self):
        with socket.socket() as s:
            return s.connect_ex(("127.0.0.1", self.port)) == 0

    def version(self):
        with open(os.path.join(self.folder, "service-worker.js"), encoding="utf-8") as f:
            return re.search(r"const VERSION = '([^']+)'", f.read()).group(1)

    def new_build(self, mark):
        """The same site with a changed page, its worker stamped anew."""
        page = os.path.join(self.folder, "index.html")
        with open(page, encoding="utf-8") as f:
            text = f.read()
        with open(page, "w", encoding="utf-8") as f:
            f.write(text.replace("<head>", f'<head>\n<meta name="quadrim-build" content="{mark}">', 1))
        subprocess.run([sys.executable, "-B", STAMP, self.folder, WORKER_TEMPLATE, "0"], check=True)

    def close(self):
        if self.server is not None:
            self.stop()
        shutil.rmtree(self.folder, ignore_errors=True)


class OfflineTest(browser_suite.BrowserTest):
    @classmethod
    def setUpClass(cls):
        pass

    @classmethod
    def tearDownClass(cls):
        pass

    def setUp(self):
        self.site = Site(browser_suite.SITE)
        self.base = self.site.base
        self.offline_from = None  # index into the console from where the server was away
        super().setUp()

    def tearDown(self):
        # While the server is away the browser's own check for a new worker fails, and says so.
        if self.offline_from is not None:
            self.browser.console[self.offline_from:] = [
                m for m in self.browser.console[self.offline_from:] if not OFFLINE_NOISE.search(m[1])]
        try:
            super().tearDown()
        finally:
            self.site.close()

    def evaluate_async(self, expression):
        return self.browser.evaluate(f"(async () => {{ {expression} }})()", await_promise=True)

    def wait_async(self, expression, what, timeout=30):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if self.evaluate_async(f"return {expression};"):
                return
            self.settle(0.1)
        self.fail(f"timed out after {timeout} s waiting for {what}")

    def kept_files(self):
        """Each of the site's caches and how many files it holds."""
        return self.evaluate_async(
            "const kept = {}; for (const key of await caches.keys()) "
            "kept[key] = (await (await caches.open(key)).keys()).length; return kept;")

    def wait_kept(self, version):
        with open(os.path.join(self.site.folder, "service-worker.js"), encoding="utf-8") as f:
            files = len(json.loads(re.search(r"const FILES = (\[.*\]);", f.read()).group(1)))
        self.wait_async(f"(await caches.keys()).includes('quadrim-{version}')", "the site's cache")
        end_check = (f"navigator.serviceWorker.controller !== null && "
                     f"navigator.serviceWorker.controller.scriptURL.endsWith('service-worker.js')")
        self.browser.wait_for(end_check, timeout=30, what="the page under the worker")
        self.assertEqual(self.kept_files(), {f"quadrim-{version}": files})

    def start_again(self, url=None):
        """Reloads (or goes to `url`) and waits for the new page's first frame, not the old's."""
        self.browser.evaluate("window.leftBehind = true")
        if url is None:
            self.browser.reload()
        else:
            self.browser.navigate(url)
        self.browser.wait_for("window.leftBehind === undefined", what="the page to start again")
        self.wait_ready()

    def play_some_moves(self):
        self.skip_tutorial()
        before = page_dump.board(self.dump())
        for direction in ("left", "down", "right", "up"):
            self.swipe(direction)
        board = page_dump.board(self.dump())
        self.assertNotEqual(board, before, "the swipes moved nothing")
        self.settle(1.5)  # the save point once input settles, and its write to IndexedDB
        return board

    def server_away(self):
        self.site.stop()
        self.assertFalse(self.site.is_up())
        self.offline_from = len(self.browser.console)


class KeptSite(OfflineTest):
    def test_the_site_is_an_installable_web_app_with_its_icons(self):
        self.open()
        self.wait_kept(self.site.version())
        manifest = self.browser.page("Page.getAppManifest")
        self.assertEqual(manifest["errors"], [])
        self.assertTrue(manifest["url"].endswith("/manifest.webmanifest"))
        # Chromium's own verdict: manifest, icons, worker and a secure origin as an install wants.
        self.assertEqual(self.browser.page("Page.getInstallabilityErrors")["installabilityErrors"], [])
        for icon in json.loads(manifest["data"])["icons"]:
            with self.subTest(icon=icon["src"]):
                with open(os.path.join(self.site.folder, icon["src"]), "rb") as f:
                    data = f.read()
                head = data[:24]
                if icon["type"] == "image/png":
                    self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
                    width, height = struct.unpack(">II", head[16:24])
                    self.assertEqual(f"{width}x{height}", icon["sizes"])
                else:
                    self.assertIn(b"<svg", data[:1000])

    def test_with_the_server_stopped_the_game_starts_and_a_reload_keeps_the_save(self):
        self.open()
        self.wait_kept(self.site.version())
        board = self.play_some_moves()
        self.server_away()
        self.start_again()
        self.assertEqual(page_dump.board(self.dump()), board)
        self.assertEqual(page_dump.count(self.dump(), "TutorialLayer"), 0)
        # A new visit, another address of the same page (its query), still without a server.
        self.start_again(self.base + "?seed=9")
        self.assertEqual(page_dump.board(self.dump()), board)
        # Play goes on offline and is kept too.
        self.swipe("left")
        self.swipe("down")
        board = page_dump.board(self.dump())
        self.settle(1.5)
        self.start_again()
        self.assertEqual(page_dump.board(self.dump()), board)

    def test_a_new_build_replaces_the_old_at_the_next_start_and_keeps_the_save(self):
        self.open()
        first = self.site.version()
        self.wait_kept(first)
        board = self.play_some_moves()
        self.site.new_build("second")
        second = self.site.version()
        self.assertNotEqual(first, second)
        # This start still runs the kept build; the browser fetches the new one meanwhile.
        self.start_again()
        self.assertIsNone(self.browser.evaluate("document.querySelector('meta[name=quadrim-build]')"))
        self.wait_async("!!(await navigator.serviceWorker.getRegistration()).waiting", "the new build installed")
        # The next start (a reload here) is the new build, alone in the cache, with the same save.
        self.start_again()
        self.browser.wait_for("document.querySelector('meta[name=quadrim-build]') !== null", timeout=30,
                              what="the new build's page")
        self.wait_ready()
        self.assertEqual(self.kept_files().keys(), {f"quadrim-{second}"})
        self.assertEqual(page_dump.board(self.dump()), board)
        # And it is what starts offline from now on.
        self.server_away()
        self.start_again()
        self.assertIsNotNone(self.browser.evaluate("document.querySelector('meta[name=quadrim-build]')"))
        self.assertEqual(page_dump.board(self.dump()), board)


if __name__ == "__main__":
    browser_suite.SITE = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
