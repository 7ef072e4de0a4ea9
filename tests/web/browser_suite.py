#!/usr/bin/env python3
"""The browser version in headless Chromium: the page built by scripts/web (build-web/site/) is
served on loopback and played through the DevTools protocol, as a player would with keys and
touches. Each test starts a fresh browser profile (empty storage). Usage:
    browser_suite.py SITE_DIR [unittest options]
"""
import functools
import http.server
import os
import re
import subprocess
import tempfile
import sys
import threading
import time
import unittest

import page_dump
from chromium import Chromium

SITE = None
KEYS = {  # key, code, Windows virtual key code
    "menu": ("F1", "F1", 112),
    "left": ("ArrowLeft", "ArrowLeft", 37),
    "up": ("ArrowUp", "ArrowUp", 38),
    "right": ("ArrowRight", "ArrowRight", 39),
    "down": ("ArrowDown", "ArrowDown", 40),
    "enter": ("Enter", "Enter", 13),
    "back": ("Escape", "Escape", 27),
    "f11": ("F11", "F11", 122),
}


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *_):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class BrowserTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = serve(SITE)
        cls.base = f"http://127.0.0.1:{cls.server.server_address[1]}/"

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()

    def setUp(self):
        self.browser = Chromium(width=540, height=960)

    def tearDown(self):
        try:
            # Whatever the test did, the page never logged an error or threw.
            self.browser.pump(0.2)
            errors = [m for m in self.browser.console if m[0] in ("error", "exception", "assert", "log-error")]
            self.assertEqual(errors, [], "the console shows errors")
        finally:
            self.browser.close()

    # --- helpers ----------------------------------------------------------------------------------
    def open(self, query="?seed=5"):
        self.browser.navigate(self.base + query)
        self.wait_ready()

    def wait_ready(self):
        self.browser.wait_for("window.quadrim && window.quadrim.ready", timeout=30, what="the first frame")

    def dump(self):
        return self.browser.evaluate("window.quadrim.dump()")

    def settle(self, seconds):
        self.browser.pump(seconds)

    def key(self, name, wait=0.35, hold=0.0):
        self.browser.key(*KEYS[name], hold=hold)
        self.settle(wait)

    def screen_point(self, dump, x, y):
        """Scene points (origin bottom-left) to the page's CSS pixels."""
        w, h = dump["winSize"]
        css = self.browser.evaluate("[innerWidth, innerHeight]")
        return x * css[0] / w, (h - y) * css[1] / h

    def tap_text(self, text, wait=0.5):
        dump = self.dump()
        node = page_dump.label(dump, text)
        self.assertIsNotNone(node, f"no visible '{text}' to tap; shown: {page_dump.texts(dump)[:30]}")
        x, y, w, h = node["boundingBox"]
        self.browser.tap(*self.screen_point(dump, x + w / 2, y + h / 2))
        self.settle(wait)

    def swipe(self, direction, wait=0.45, mouse=False):
        dump = self.dump()
        w, h = dump["winSize"]
        cx, cy = w / 2, h * 0.45
        dx, dy = {"left": (-1, 0), "right": (1, 0), "up": (0, 1), "down": (0, -1)}[direction]
        start = self.screen_point(dump, cx, cy)
        end = self.screen_point(dump, cx + dx * w * 0.3, cy + dy * w * 0.3)
        if mouse:
            self.browser.mouse_drag(*start, *end)
        else:
            self.browser.touch_swipe(*start, *end)
        self.settle(wait)

    def skip_tutorial(self):
        self.key("menu", wait=0.8)
        self.assertEqual(page_dump.count(self.dump(), "TutorialLayer"), 0)


class FirstStart(BrowserTest):
    def test_opens_on_the_tutorial_over_a_practice_board(self):
        self.open()
        dump = self.dump()
        self.assertEqual(page_dump.count(dump, "TutorialLayer"), 1)
        self.assertTrue(page_dump.shows(dump, "Swipe right to move all tiles!"), page_dump.texts(dump))
        self.assertGreater(self.browser.evaluate("window.quadrim.framesPresented"), 0)
        # The game fills the page: its scene is the window's size in device pixels.
        css = self.browser.evaluate("[innerWidth * devicePixelRatio, innerHeight * devicePixelRatio]")
        self.assertEqual([round(v) for v in dump["winSize"]], [round(v) for v in css])

    def test_a_seed_that_is_no_number_is_ignored(self):
        for query in ("?seed=abc", "?seed=-1", "?seed=99999999999", "?seed=1%200"):
            with self.subTest(query=query):
                self.browser.console.clear()
                self.open(query)  # the game starts all the same
                self.assertTrue(any(kind == "warning" and "is not a whole number" in text
                                    for kind, text in self.browser.console), "the page did not say why")

    def test_f11_switches_the_page_to_fullscreen_and_back(self):
        self.open()
        self.skip_tutorial()
        # The browser grants fullscreen within a key's own event: the release after the frame that
        # took the press.
        self.key("f11", wait=0.6, hold=0.15)
        self.assertTrue(self.browser.evaluate("document.fullscreenElement !== null"))
        self.key("f11", wait=0.6, hold=0.15)
        self.assertTrue(self.browser.evaluate("document.fullscreenElement === null"))

    def test_an_idle_page_presents_nothing_and_a_resize_lays_it_out_again(self):
        self.open()
        self.skip_tutorial()
        self.settle(1.5)
        before = self.browser.evaluate("window.quadrim.framesPresented")
        self.settle(2.0)
        self.assertEqual(self.browser.evaluate("window.quadrim.framesPresented"), before, "idle frames")
        self.browser.page("Emulation.setDeviceMetricsOverride", width=900, height=500, deviceScaleFactor=1,
                          mobile=False)
        self.settle(1.0)
        self.assertEqual(self.dump()["winSize"], [900, 500])
        self.assertGreater(self.browser.evaluate("window.quadrim.framesPresented"), before)


class Playing(BrowserTest):
    def test_keys_touch_swipes_and_mouse_drags_move_the_board(self):
        self.open()
        self.skip_tutorial()
        for how in ("key", "swipe", "drag"):
            with self.subTest(how=how):
                moved = False
                for direction in ("left", "up", "right", "down"):
                    before = page_dump.board(self.dump())
                    self.assertTrue(before, "no tiles on the board")
                    if how == "key":
                        self.key(direction, wait=0.6)
                    else:
                        self.swipe(direction, wait=0.6, mouse=how == "drag")
                    if page_dump.board(self.dump()) != before:
                        moved = True
                        break
                self.assertTrue(moved, f"no {how} moved the board")

    def test_a_reload_and_a_new_tab_keep_the_game(self):
        self.open()
        self.skip_tutorial()
        for direction in ("left", "down", "right", "down"):
            self.key(direction, wait=0.5)
        played = page_dump.board(self.dump())
        # Saves reach IndexedDB within a second, without the page being hidden or closed.
        self.settle(1.2)
        self.browser.reload()
        self.wait_ready()
        self.settle(0.8)
        again = self.dump()
        self.assertEqual(page_dump.count(again, "TutorialLayer"), 0, "the tutorial came back")
        self.assertEqual(page_dump.board(again), played)
        # A second tab of the same profile is told the game is open elsewhere, and does not start.
        tab = self.browser.open_tab(self.base + "?seed=5")
        deadline = time.monotonic() + 10
        text = ""
        while time.monotonic() < deadline and not text:
            self.browser.pump(0.1)
            text = self.browser.evaluate_in(tab, "document.getElementById('message').textContent") or ""
        self.assertIn("already open in another tab", text)
        self.assertFalse(self.browser.evaluate_in(tab, "window.quadrim.ready"))

    def test_the_settings_switch_the_style_by_keyboard(self):
        self.open()
        self.skip_tutorial()
        day = self.dump()
        for name in ("menu", "up", "up", "enter", "down", "down", "enter"):
            self.key(name, wait=0.4)
        self.settle(0.4)
        night = self.dump()
        self.assertTrue(page_dump.shows(night, "Night"), page_dump.texts(night)[:40])
        self.assertNotEqual(page_dump.color(night, "Background"), page_dump.color(day, "Background"))

    def test_sounds_switched_on_play_from_the_next_key(self):
        self.open()
        self.skip_tutorial()
        for name in ("menu", "up", "up", "enter"):
            self.key(name, wait=0.4)
        dump = self.dump()
        title = page_dump.label(dump, "Sounds:")
        self.assertIsNotNone(title, page_dump.texts(dump))
        row = title["boundingBox"][1] + title["boundingBox"][3] / 2
        toggle = min((n for n in page_dump.nodes(dump) if n.get("visible") and n.get("text") == "OFF"),
                     key=lambda n: abs(n["boundingBox"][1] + n["boundingBox"][3] / 2 - row))
        x, y, w, h = toggle["boundingBox"]
        self.browser.tap(*self.screen_point(dump, x + w / 2, y + h / 2))
        self.settle(0.5)
        self.assertTrue(page_dump.shows(self.dump(), "ON"))
        self.key("back", wait=0.5)
        self.key("back", wait=0.5)
        for direction in ("left", "right"):
            self.key(direction, wait=0.5)
        state = "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'"
        self.assertEqual(self.browser.evaluate(state), "running")

    def test_a_challenge_played_to_its_stars_panel(self):
        self.open("?seed=5")
        self.skip_tutorial()
        self.key("menu", wait=0.5)
        self.tap_text("Challenges")
        self.tap_text("1. Stand Up", wait=1.0)
        self.assertTrue(page_dump.shows(self.dump(), "Stand Up:"))
        for direction in ("left", "down", "right", "down") * 2 + ("left", "down"):
            self.swipe(direction, wait=0.5)
        self.settle(3.0)
        # Its moves used up, the level's panel: stars and Next Level, or Game Over and Try Again.
        panel = self.dump()
        self.assertTrue(page_dump.shows(panel, "Back to Challenges"), page_dump.texts(panel)[:40])
        self.assertTrue(page_dump.shows(panel, "Next Level") or page_dump.shows(panel, "Try Again"))


DESKTOP_PLAYER = """\
key menu
wait 0.5
wait 0.3
key menu
wait 0.3
tap Multiplayer
wait 0.3
tap Join
wait-until 30 web_user
swipe up
wait 0.2
swipe left
wait 0.2
swipe down
wait 0.2
wait-while 40 Classic mode:
dump {out}/end.json
"""


class TournamentOverWebSocket(BrowserTest):
    """The page and a desktop headless player meet on a real quadrim-tournamentd: the page reaches
    the server's WebSocket port on its own host (?server=PORT), the desktop its TCP port."""

    def setUp(self):
        super().setUp()
        root = os.path.dirname(os.path.dirname(SITE))
        self.native = os.environ.get("QUADRIM_NATIVE_BUILD", os.path.join(root, "build"))
        self.folder = tempfile.TemporaryDirectory()
        self.children = []

    def tearDown(self):
        for child in self.children:
            if child.poll() is None:
                child.kill()
            child.wait()
        super().tearDown()
        self.folder.cleanup()

    @staticmethod
    def read(path):
        with open(path, encoding="utf-8", errors="replace") as file:
            return file.read()

    def start(self, args, log, env=None):
        with open(log, "wb") as output:
            child = subprocess.Popen(args, stdout=output, stderr=subprocess.STDOUT,
                                     env=dict(os.environ, **(env or {})))
        self.children.append(child)
        return child

    def test_a_browser_and_a_desktop_player_play_one_tournament_to_the_ranking(self):
        server_log = os.path.join(self.folder.name, "server.log")
        self.start([os.path.join(self.native, "apps/quadrim-tournamentd/quadrim-tournamentd"),
                    "--key", "0123456789abcdef0123456789abcdef", "--port", "0", "--ws-port", "0",
                    "--time", "8", "--grace", "3", "--rate", "100000"], server_log)
        ports = {}
        deadline = time.time() + 10
        while len(ports) < 2 and time.time() < deadline:
            text = self.read(server_log)
            for kind, pattern in (("tcp", r"listening on 127\.0\.0\.1:(\d+)"),
                                  ("ws", r"WebSocket on 127\.0\.0\.1:(\d+)")):
                match = re.search(pattern, text)
                if match:
                    ports[kind] = match.group(1)
            time.sleep(0.05)
        self.assertEqual(len(ports), 2, "the server did not start: " + self.read(server_log))

        # The page joins first and waits in the lobby.
        self.open(f"?seed=3&server={ports['ws']}")
        self.skip_tutorial()
        self.key("menu", wait=0.5)
        self.tap_text("Multiplayer")
        self.tap_text("Join", wait=1.0)

        out = os.path.join(self.folder.name, "desktop")
        os.makedirs(out)
        script = os.path.join(out, "play.txt")
        with open(script, "w", encoding="utf-8") as file:
            file.write(DESKTOP_PLAYER.format(out=out))
        desktop = self.start([os.path.join(self.native, "apps/quadrim/quadrim"), "--headless", "--data-dir",
                              os.path.join(self.folder.name, "desktop-data"), "--script", script, "--seed", "3"],
                             os.path.join(out, "play.log"),
                             {"USER": "Dana", "QUADRIM_TOURNAMENT_SERVER": "127.0.0.1:" + ports["tcp"]})

        self.browser.wait_for("window.quadrim.dump() && JSON.stringify(window.quadrim.dump()).includes('Dana')",
                              timeout=30, what="the desktop player in the page's tournament")
        for direction in ("left", "down", "right"):
            self.swipe(direction)
        # The time runs out: the server ranks both, and the page's lobby shows its ranking.
        self.browser.wait_for(
            "(() => { const d = JSON.stringify(window.quadrim.dump());"
            " return !d.includes('MultiplayerClassicLayer') && /[12]\\. Dana/.test(d)"
            " && /[12]\\. You/.test(d); })()",
            timeout=40, what="the server's ranking in the page's lobby")
        self.assertEqual(desktop.wait(timeout=60), 0, self.read(os.path.join(out, "play.log")))
        log = self.read(server_log)
        self.assertIn("(WebSocket)", log)
        self.assertIn("tournament 1 starts", log)


if __name__ == "__main__":
    if len(sys.argv) < 2 or not os.path.isfile(os.path.join(sys.argv[1], "index.html")):
        sys.exit("usage: browser_suite.py SITE_DIR (a folder built by scripts/web --build)")
    SITE = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
