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

    def switch_sounds_on(self):
        """Settings, a tap on the Sounds toggle, back to the game."""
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


class DamagedFace(BrowserTest):
    """The page renders its fonts from the faces in its package: one face damaged in transit (its
    bytes zeroed) is logged, and the page runs on, its labels in that face drawing nothing."""
    FACE = "/assets/fonts/faces/OpenSans-ExtraBold.ttf"

    @classmethod
    def setUpClass(cls):
        with open(os.path.join(SITE, "quadrim.js"), encoding="utf-8") as f:
            where = re.search(r'"filename":"' + re.escape(cls.FACE) + r'","start":(\d+),"end":(\d+)', f.read())
        assert where, "the package lists no " + cls.FACE
        with open(os.path.join(SITE, "quadrim.data"), "rb") as f:
            package = bytearray(f.read())
        start, end = int(where.group(1)), int(where.group(2))
        package[start:end] = bytes(end - start)

        class Handler(QuietHandler):
            def do_GET(self):
                if self.path.split("?")[0] != "/quadrim.data":
                    return super().do_GET()
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                self.send_header("Content-Length", str(len(package)))
                self.end_headers()
                self.wfile.write(package)

        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=SITE))
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.base = f"http://127.0.0.1:{cls.server.server_address[1]}/"

    def test_the_page_says_so_and_plays_on(self):
        self.open()
        self.browser.pump(0.3)
        told = [text for kind, text in self.browser.console if kind == "warning" and "OpenSans-ExtraBold" in text]
        self.assertTrue(told, "the damaged face was not logged")
        self.assertTrue(page_dump.shows(self.dump(), "Swipe right to move all tiles!"))
        self.skip_tutorial()
        before = page_dump.board(self.dump())
        for direction in ("left", "up", "right", "down"):
            self.key(direction, wait=0.6)
            if page_dump.board(self.dump()) != before:
                break
        self.assertNotEqual(page_dump.board(self.dump()), before, "no key moved the board")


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
        # Settings is the menu's second item from the end; then past the orientation and the name.
        for name in ("menu", "up", "up", "enter", "down", "down", "down", "enter"):
            self.key(name, wait=0.4)
        self.settle(0.4)
        night = self.dump()
        self.assertTrue(page_dump.shows(night, "Night"), page_dump.texts(night)[:40])
        self.assertNotEqual(page_dump.color(night, "Background"), page_dump.color(day, "Background"))

    def test_sounds_switched_on_play_from_the_next_key(self):
        self.open()
        self.skip_tutorial()
        self.switch_sounds_on()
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


class Storage(BrowserTest):
    # IndexedDB refusing every write, as a full disk or a storage the browser no longer allows does.
    REFUSE = """(() => {
        window.keptPut = window.keptPut || IDBObjectStore.prototype.put;
        IDBObjectStore.prototype.put = function () {
            throw new DOMException('the test keeps the storage full', 'QuotaExceededError');
        };
    })()"""
    ALLOW = "IDBObjectStore.prototype.put = window.keptPut"

    def wait_shown(self, text, timeout=6.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if page_dump.shows(self.dump(), text):
                return True
            self.settle(0.1)
        return False

    def test_a_storage_that_refuses_the_saves_is_told_and_they_reach_it_once_it_works(self):
        self.open()
        self.skip_tutorial()
        self.settle(1.2)  # the first save point is written whole
        self.browser.evaluate(self.REFUSE)
        for direction in ("left", "down", "right", "down"):
            self.key(direction, wait=0.5)
        self.assertTrue(self.wait_shown("cannot be kept in this browser's storage"), page_dump.texts(self.dump()))
        self.assertTrue(any(kind == "warning" and "could not be written to IndexedDB" in text
                            for kind, text in self.browser.console))
        played = page_dump.board(self.dump())
        # Working again, the kept saves reach it without another move (the page tries again).
        self.browser.evaluate(self.ALLOW)
        self.assertTrue(self.wait_shown("Your progress is saved again."), page_dump.texts(self.dump()))
        self.browser.reload()
        self.wait_ready()
        self.settle(0.8)
        self.assertEqual(page_dump.board(self.dump()), played)


class PromoServer(http.server.BaseHTTPRequestHandler):
    """A promotion server on another port of loopback (so another origin): the sample promotion,
    its description's @BASE@ being this server, every answer allowing any page to read it."""
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "promo-sample")
    requests = []

    def do_GET(self):
        PromoServer.requests.append(self.path)
        base = f"http://127.0.0.1:{self.server.server_address[1]}/"
        name = "promo.json" if self.path == "/quadrim/" else self.path.lstrip("/")
        path = os.path.join(self.folder, name)
        if "/" in name or not name.endswith((".json", ".png")) or not os.path.isfile(path):
            self.send_error(404)
            return
        with open(path, "rb") as f:
            body = f.read()
        if name.endswith(".json"):
            body = body.replace(b"@BASE@", base.encode())
        self.send_response(200)
        self.send_header("Content-Type", "application/json" if name.endswith(".json") else "image/png")
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *_):
        pass


class PageControls(BrowserTest):
    """What the page takes besides keys and one-finger swipes: two fingers, the wheel, the
    browser's own fullscreen control, and a host's configuration (the promotion server)."""

    def test_two_fingers_turn_the_board(self):
        self.open()
        self.skip_tutorial()
        dump = self.dump()
        board = page_dump.find(dump, "Playground")
        (cx, cy), side = board["position"], board["boundingBox"][2]
        r, slide = side * 0.25, side * 0.2
        # One finger low, one high on the board; the lower slides left, the upper right: clockwise.
        start = [self.screen_point(dump, cx, cy - r), self.screen_point(dump, cx, cy + r)]
        end = [self.screen_point(dump, cx - slide, cy - r), self.screen_point(dump, cx + slide, cy + r)]
        points = lambda t: [{"x": a[0] + (b[0] - a[0]) * t, "y": a[1] + (b[1] - a[1]) * t, "id": i + 1}
                            for i, (a, b) in enumerate(zip(start, end))]
        before = page_dump.board(dump)
        self.browser.page("Input.dispatchTouchEvent", type="touchStart", touchPoints=points(0))
        for step in range(1, 7):
            self.browser.page("Input.dispatchTouchEvent", type="touchMove", touchPoints=points(step / 6))
            self.browser.pump(0.016)
        self.browser.page("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        self.settle(1.0)
        turned = self.dump()
        self.assertNotEqual(page_dump.board(turned), before, "two fingers did not turn the board")
        self.assertEqual(len(page_dump.board(turned)), len(before), "the turn is no move: no tile came")

    def test_the_wheel_scrolls_the_challenge_list(self):
        self.open()
        self.skip_tutorial()
        self.key("menu", wait=0.5)
        self.tap_text("Challenges", wait=0.8)
        self.assertTrue(page_dump.shows(self.dump(), "3. Ready up"))
        css = self.browser.evaluate("[innerWidth / 2, innerHeight / 2]")
        for _ in range(3):  # three notches
            self.browser.page("Input.dispatchMouseEvent", type="mouseWheel", x=css[0], y=css[1], deltaX=0,
                              deltaY=100)
            self.browser.pump(0.05)
        self.settle(0.6)
        dump = self.dump()
        self.assertFalse(page_dump.shows(dump, "3. Ready up"), page_dump.texts(dump)[:20])
        self.assertTrue(page_dump.shows(dump, "9. New direction"), page_dump.texts(dump)[:20])

    def test_fullscreen_left_by_the_browsers_own_control_is_entered_again_by_f11(self):
        self.open()
        self.skip_tutorial()
        self.key("f11", wait=0.6, hold=0.15)
        self.assertTrue(self.browser.evaluate("document.fullscreenElement !== null"))
        # The browser's own control (Escape, its menu) leaves fullscreen behind the game's back.
        self.browser.page("Runtime.evaluate", expression="document.exitFullscreen()", userGesture=True,
                          awaitPromise=True)
        self.settle(0.6)
        self.assertTrue(self.browser.evaluate("document.fullscreenElement === null"))
        self.key("f11", wait=0.6, hold=0.15)
        self.assertTrue(self.browser.evaluate("document.fullscreenElement !== null"), "F11 did not enter again")
        self.key("f11", wait=0.6, hold=0.15)
        self.assertTrue(self.browser.evaluate("document.fullscreenElement === null"))

    def test_a_configured_promotion_server_on_another_origin_shows_the_promo_of_the_day(self):
        promo = http.server.ThreadingHTTPServer(("127.0.0.1", 0), PromoServer)
        threading.Thread(target=promo.serve_forever, daemon=True).start()
        try:
            # A first start shows the tutorial, never a promotion: get it over with.
            self.open()
            self.skip_tutorial()
            self.settle(1.2)
            # The host configures the page as the desktop's --config does: in index.html's Module.
            url = f"http://127.0.0.1:{promo.server_address[1]}/"
            self.browser.page("Page.addScriptToEvaluateOnNewDocument", source=f"""
                Object.defineProperty(window, 'Module', {{configurable: true,
                    set(value) {{ value.arguments = ['--config', 'PROMO_URL={url}'];
                                 Object.defineProperty(window, 'Module', {{value, writable: true}}); }}}});""")
            self.browser.reload()
            self.wait_ready()
            deadline = time.monotonic() + 8
            while time.monotonic() < deadline and "/promo.png" not in PromoServer.requests:
                self.settle(0.2)
            self.settle(1.0)
            self.assertIn("/quadrim/", PromoServer.requests)
            self.assertIn("/promo.png", PromoServer.requests)
            layer = page_dump.find(self.dump(), "AppOfADayLayer")
            self.assertIsNotNone(layer, "no promotion on screen")
            self.assertTrue(layer.get("visible"))
        finally:
            promo.shutdown()
            promo.server_close()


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
