#!/usr/bin/env python3
"""The browser version on a phone: headless Chromium emulating one (a 390x844 viewport, touch, a
device pixel ratio of 3). The canvas holds the device's pixels and the game lays out for them,
upright and turned sideways and inside the safe areas; every screen passes the desktop's layout
rules (support/LayoutCheck.h through quadrim_layout_faults) in every style, each drawn into
build-web/screenshots/; swipes, the two-finger quarter turn and the merge buzz play. Usage:
    phone_suite.py SITE_DIR NATIVE_BUILD_DIR [unittest options]
"""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import browser_suite
import page_dump

LAYOUT_FAULTS = None  # the native tree's quadrim_layout_faults
SCREENSHOTS = None    # build-web/screenshots
PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}
UPRIGHT = {"type": "portraitPrimary", "angle": 0}
SIDEWAYS = {"type": "landscapePrimary", "angle": 90}
STYLES = ("day", "night", "winter", "box")
# The menu's entries, each a screen of its own.
MENU_SCREENS = ("Modes", "Statistics", "Settings", "Challenges", "Multiplayer")
# navigator.vibrate as a phone's, recording what the page asks for.
VIBRATE_RECORDER = ("window.vibrations = []; Object.defineProperty(Navigator.prototype, 'vibrate', "
                    "{value: function (ms) { window.vibrations.push(ms); return true; }, configurable: true});")


class PhoneTest(browser_suite.BrowserTest):
    def setUp(self):
        super().setUp()
        self.turn(UPRIGHT)
        self.browser.page("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        self.browser.page("Page.addScriptToEvaluateOnNewDocument", source=VIBRATE_RECORDER)

    def turn(self, orientation):
        size = PHONE if orientation is UPRIGHT else dict(PHONE, width=PHONE["height"], height=PHONE["width"])
        self.browser.page("Emulation.setDeviceMetricsOverride", screenOrientation=orientation, **size)

    def canvas(self):
        return self.browser.evaluate(
            "(() => { const r = canvas.getBoundingClientRect(); return {w: canvas.width, h: canvas.height, "
            "left: r.left, top: r.top, cssW: r.width, cssH: r.height}; })()")

    def two_finger_turn(self):
        """Two fingers on the board, the right one sliding down and the left one up: a clockwise
        quarter turn of the board."""
        dump = self.dump()
        cx, cy = page_dump.find(dump, "Playground")["position"]  # the board's middle
        side = min(dump["winSize"])  # the board is most of the window's shorter side
        left = self.screen_point(dump, cx - side * 0.2, cy)
        right = self.screen_point(dump, cx + side * 0.2, cy)
        travel = self.screen_point(dump, 0, dump["winSize"][1] - side * 0.3)[1]  # in CSS pixels
        points = lambda t: [{"x": left[0], "y": left[1] - travel * t, "id": 1},
                            {"x": right[0], "y": right[1] + travel * t, "id": 2}]
        self.browser.page("Input.dispatchTouchEvent", type="touchStart", touchPoints=points(0))
        for step in range(1, 9):
            self.browser.page("Input.dispatchTouchEvent", type="touchMove", touchPoints=points(step / 8))
            self.settle(0.016)
        self.browser.page("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        self.settle(0.8)

    def tiles(self):
        return len(page_dump.board(self.dump()))


class PhoneScreen(PhoneTest):
    def test_the_canvas_holds_the_device_pixels_upright_sideways_and_in_the_safe_area(self):
        self.open()
        cases = [  # orientation, safe-area insets (CSS pixels), the game's frame in device pixels
            (UPRIGHT, None, [1170, 2532]),
            (SIDEWAYS, None, [2532, 1170]),
            (UPRIGHT, {"top": 47, "bottom": 34, "left": 0, "right": 0}, [1170, (844 - 81) * 3]),
            (SIDEWAYS, {"top": 0, "bottom": 21, "left": 47, "right": 47}, [(844 - 94) * 3, (390 - 21) * 3]),
        ]
        for orientation, insets, frame in cases:
            with self.subTest(orientation=orientation["type"], insets=insets):
                self.browser.page("Emulation.setSafeAreaInsetsOverride",
                                  insets=insets or {"top": 0, "bottom": 0, "left": 0, "right": 0})
                self.turn(orientation)
                self.settle(1.0)
                canvas = self.canvas()
                self.assertEqual([canvas["w"], canvas["h"]], frame, canvas)
                self.assertEqual(self.dump()["winSize"], frame)
                self.assertEqual((canvas["left"], canvas["top"]),
                                 ((insets or {}).get("left", 0), (insets or {}).get("top", 0)))
                self.assertEqual(self.browser.evaluate("devicePixelRatio"), 3)
        # A pinch and swipes neither zoom nor scroll the page.
        self.browser.page("Emulation.setSafeAreaInsetsOverride", insets={"top": 0, "bottom": 0, "left": 0, "right": 0})
        self.turn(UPRIGHT)
        self.settle(0.5)
        self.browser.page("Input.synthesizePinchGesture", x=195, y=400, scaleFactor=2.0, gestureSourceType="touch")
        self.skip_tutorial()
        for direction in ("up", "down"):
            self.swipe(direction)
        self.assertEqual(self.browser.evaluate("[visualViewport.scale, scrollX, scrollY]"), [1, 0, 0])

    def test_every_screen_lays_out_in_every_style_upright_and_sideways(self):
        self.open()
        dumps = tempfile.mkdtemp(prefix="quadrim-phone-dumps-")
        os.makedirs(SCREENSHOTS, exist_ok=True)
        taken = []

        def take(style, posture, screen):
            name = f"phone_{style}_{posture}_{screen.lower()}"
            with open(os.path.join(dumps, name + ".json"), "w", encoding="utf-8") as f:
                json.dump(self.dump(), f)
            shot = self.browser.page("Page.captureScreenshot", format="png")
            with open(os.path.join(SCREENSHOTS, name + ".png"), "wb") as f:
                f.write(base64.b64decode(shot["data"]))
            taken.append(name)

        for index, style in enumerate(STYLES):
            for posture, orientation in (("upright", UPRIGHT), ("sideways", SIDEWAYS)):
                self.turn(orientation)
                self.settle(0.8)
                if index == 0 and posture == "upright":
                    take(style, posture, "tutorial")
                    self.skip_tutorial()
                take(style, posture, "game")
                self.key("menu", wait=0.8)
                take(style, posture, "menu")
                for screen in MENU_SCREENS:
                    self.tap_text(screen, wait=0.9)
                    take(style, posture, screen)
                    self.key("back", wait=0.8)
                self.key("back", wait=0.8)
            # The next style, as a player sets it: Settings, its style row.
            self.turn(UPRIGHT)
            self.settle(0.5)
            # Settings is the menu's second item from the end; then past the orientation and the name.
            for name in ("menu", "up", "up", "enter", "down", "down", "down", "enter", "back", "back"):
                self.key(name, wait=0.4)
        run = subprocess.run([LAYOUT_FAULTS] + [os.path.join(dumps, n + ".json") for n in taken],
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        # The checker reads these dumps as the desktop's: a number pushed over the window's edge
        # in one of them is a fault it reports.
        with open(os.path.join(dumps, "phone_day_upright_game.json"), encoding="utf-8") as f:
            broken = json.load(f)
        label = next(n for n in page_dump.nodes(broken) if n.get("visible") and n.get("text"))
        for key in ("boundingBox", "inkBox"):
            if key in label:
                label[key][0] = -30
        with open(os.path.join(dumps, "broken.json"), "w", encoding="utf-8") as f:
            json.dump(broken, f)
        run = subprocess.run([LAYOUT_FAULTS, os.path.join(dumps, "broken.json")], capture_output=True, text=True)
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        self.assertIn("outside the window", run.stdout)
        # Each style drew something of its own: the game screens differ from one style to the next.
        games = []
        for style in STYLES:
            with open(os.path.join(dumps, f"phone_{style}_upright_game.json"), encoding="utf-8") as f:
                games.append(page_dump.color(json.load(f), "Background"))
        self.assertEqual(len(set(map(str, games))), len(STYLES), games)
        shutil.rmtree(dumps, ignore_errors=True)


class PhonePlay(PhoneTest):
    def test_swipes_and_the_two_finger_turn_play_upright_and_sideways(self):
        self.open()
        self.skip_tutorial()
        for orientation in (UPRIGHT, SIDEWAYS):
            with self.subTest(orientation=orientation["type"]):
                self.turn(orientation)
                self.settle(0.8)
                moved = False
                for direction in ("left", "up", "right", "down"):
                    before = page_dump.board(self.dump())
                    self.swipe(direction, wait=0.6)
                    if page_dump.board(self.dump()) != before:
                        moved = True
                        break
                self.assertTrue(moved, "no swipe moved the board")
                board = page_dump.find(self.dump(), "Playground")
                self.two_finger_turn()
                turned = page_dump.find(self.dump(), "Playground")
                self.assertNotEqual(turned["rotation"] % 360, board["rotation"] % 360,
                                    "the two fingers did not turn the board")
                self.assertEqual(abs(turned["rotation"] - board["rotation"]) % 90, 0)

    def test_a_merge_buzzes_only_with_sounds_on(self):
        self.open()
        self.skip_tutorial()

        def play_until_merge():
            for _ in range(12):
                for direction in ("left", "down", "right", "up"):
                    before = self.tiles()
                    buzzes = len(self.browser.evaluate("window.vibrations"))
                    self.swipe(direction, wait=0.5)
                    after = self.tiles()
                    if after != before and after <= before:  # one tile came, so at least one merged
                        return buzzes
            self.fail("no merge in many moves")

        buzzes = play_until_merge()
        self.assertEqual(len(self.browser.evaluate("window.vibrations")), buzzes, "a buzz with sounds off")
        # Sounds on, and the next merge buzzes.
        self.switch_sounds_on()
        buzzes = play_until_merge()
        vibrations = self.browser.evaluate("window.vibrations")
        self.assertGreater(len(vibrations), buzzes, "no buzz on a merge with sounds on")
        self.assertTrue(all(0 < ms <= 100 for ms in vibrations), vibrations)


if __name__ == "__main__":
    if len(sys.argv) < 3 or not os.path.isfile(os.path.join(sys.argv[1], "index.html")):
        sys.exit("usage: phone_suite.py SITE_DIR NATIVE_BUILD_DIR")
    browser_suite.SITE = os.path.abspath(sys.argv.pop(1))
    LAYOUT_FAULTS = os.path.join(os.path.abspath(sys.argv.pop(1)), "tests", "quadrim_layout_faults")
    SCREENSHOTS = os.path.join(os.path.dirname(browser_suite.SITE), "screenshots")
    unittest.main(verbosity=2)
