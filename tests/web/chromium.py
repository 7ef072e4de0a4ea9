"""Headless Chromium driven over the DevTools protocol on a pipe (--remote-debugging-pipe).

One page per Chromium; Page, Runtime, Log and Input domains are what the browser suite and the
bench use. Messages are JSON, each ended by a NUL byte, on file descriptors 3 (to Chromium) and 4
(from it). Console messages and uncaught exceptions are collected in `console`.
"""
import fcntl
import json
import os
import shutil
import subprocess
import tempfile
import time


class ChromiumError(RuntimeError):
    pass


class Chromium:
    def __init__(self, width=540, height=960, profile=None):
        # The program itself: Debian's launcher script in front of it is not needed headless.
        binary = next((b for b in ("/usr/lib/chromium/chromium",) if os.access(b, os.X_OK)), None) or shutil.which("chromium")
        if binary is None:
            raise ChromiumError("no chromium on PATH (scripts/web installs it)")
        self._own_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="quadrim-chromium-")
        to_chrome_r, to_chrome_w = os.pipe()
        from_chrome_r, from_chrome_w = os.pipe()
        # Moved above 9, so that putting them on 3 and 4 below never overwrites one with another.
        for name in ("to_chrome_r", "from_chrome_w"):
            fd = locals()[name]
            high = fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 10)
            os.close(fd)
            if name == "to_chrome_r":
                to_chrome_r = high
            else:
                from_chrome_w = high
        args = [
            binary, "--headless=new", "--remote-debugging-pipe", "--user-data-dir=" + self.profile,
            "--no-first-run", "--no-default-browser-check", "--disable-gpu", "--disable-extensions",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            # Containers often give /dev/shm only a few megabytes.
            "--disable-dev-shm-usage", "--mute-audio", f"--window-size={width},{height}", "about:blank",
        ]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium refuses its sandbox as root
        # Chromium reads commands on descriptor 3 and writes on 4: bash (which takes descriptors above 9)
        # puts the pipes there.
        self._stderr = open(os.path.join(self.profile, "stderr.txt"), "wb")
        wiring = f'exec 3<&{to_chrome_r} 4>&{from_chrome_w} {to_chrome_r}<&- {from_chrome_w}>&-; exec "$0" "$@"'
        self._proc = subprocess.Popen(
            ["bash", "-c", wiring] + args, pass_fds=(to_chrome_r, from_chrome_w), stdout=subprocess.DEVNULL,
            stderr=self._stderr)
        os.close(to_chrome_r)
        os.close(from_chrome_w)
        self._out = os.fdopen(to_chrome_w, "wb", buffering=0)
        self._in = os.fdopen(from_chrome_r, "rb", buffering=0)
        self._buffer = b""
        self._next_id = 0
        self._events = []
        self.console = []
        targets = self.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", targetId=page["targetId"], flatten=True)["sessionId"]
        for domain in ("Page", "Runtime", "Log"):
            self.page(domain + ".enable")

    def close(self):
        try:
            self.call("Browser.close")
        except Exception:
            pass
        try:
            self._proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self._proc.kill()
            self._proc.wait()
        self._out.close()
        self._in.close()
        self._stderr.close()
        if self._own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    # --- protocol -------------------------------------------------------------------------------
    def _send(self, message):
        self._out.write(json.dumps(message).encode() + b"\0")

    def _read(self, timeout):
        import select
        while b"\0" not in self._buffer:
            ready, _, _ = select.select([self._in], [], [], timeout)
            if not ready:
                return None
            chunk = os.read(self._in.fileno(), 1 << 20)
            if not chunk:
                raise ChromiumError("chromium closed its pipe")
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def _note(self, message):
        method = message.get("method", "")
        params = message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
            self.console.append((params.get("type"), text))
        elif method == "Runtime.exceptionThrown":
            details = params.get("exceptionDetails", {})
            text = details.get("exception", {}).get("description") or details.get("text", "")
            self.console.append(("exception", text))
        elif method == "Log.entryAdded":
            entry = params.get("entry", {})
            self.console.append(("log-" + entry.get("level", ""), (entry.get("text", "") + " " + entry.get("url", "")).strip()))
        self._events.append(message)

    def call(self, method, session=None, timeout=30, **params):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self._send(message)
        end = time.monotonic() + timeout
        while True:
            reply = self._read(max(0.0, end - time.monotonic()))
            if reply is None:
                raise ChromiumError(f"{method}: no answer in {timeout} s")
            if reply.get("id") == self._next_id:
                if "error" in reply:
                    raise ChromiumError(f"{method}: {reply['error'].get('message')}")
                return reply.get("result", {})
            self._note(reply)

    def page(self, method, **params):
        return self.call(method, session=self.session, **params)

    def open_tab(self, url):
        """Opens a second tab of the same browser (same storage); returns its session."""
        target = self.call("Target.createTarget", url=url)["targetId"]
        session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        self.call("Runtime.enable", session=session)
        return session

    def evaluate_in(self, session, expression):
        result = self.call("Runtime.evaluate", session=session, expression=expression, returnByValue=True)
        return result.get("result", {}).get("value")

    def pump(self, seconds):
        """Takes events for `seconds` (console messages arrive this way)."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            message = self._read(max(0.0, end - time.monotonic()))
            if message is not None:
                self._note(message)

    # --- page helpers ---------------------------------------------------------------------------
    def evaluate(self, expression, await_promise=False):
        result = self.page("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=await_promise)
        if "exceptionDetails" in result:
            raise ChromiumError(f"{expression}: {result['exceptionDetails'].get('text')} "
                                f"{result['exceptionDetails'].get('exception', {}).get('description', '')}")
        return result["result"].get("value")

    def navigate(self, url):
        self.page("Page.navigate", url=url)

    def reload(self):
        self.page("Page.reload", ignoreCache=False)

    def wait_for(self, expression, timeout=20, what=None):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            try:
                value = self.evaluate(expression)
            except ChromiumError:
                value = None
            if value:
                return value
            self.pump(0.05)
        raise ChromiumError(f"timed out after {timeout} s waiting for {what or expression}")

    def key(self, key, code, key_code, hold=0.0):
        """Presses and releases a key, held down for `hold` seconds (a person's key stays down for
        a frame or more)."""
        for kind in ("keyDown", "keyUp"):
            self.page("Input.dispatchKeyEvent", type=kind, key=key, code=code, windowsVirtualKeyCode=key_code,
                      nativeVirtualKeyCode=key_code)
            if kind == "keyDown" and hold > 0:
                self.pump(hold)

    def touch_swipe(self, x0, y0, x1, y1, steps=6):
        self.page("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x0, "y": y0, "id": 1}])
        for i in range(1, steps + 1):
            x = x0 + (x1 - x0) * i / steps
            y = y0 + (y1 - y0) * i / steps
            self.page("Input.dispatchTouchEvent", type="touchMove", touchPoints=[{"x": x, "y": y, "id": 1}])
            self.pump(0.016)
        self.page("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def mouse_drag(self, x0, y0, x1, y1, steps=6):
        self.page("Input.dispatchMouseEvent", type="mousePressed", x=x0, y=y0, button="left", clickCount=1)
        for i in range(1, steps + 1):
            self.page("Input.dispatchMouseEvent", type="mouseMoved", x=x0 + (x1 - x0) * i / steps,
                      y=y0 + (y1 - y0) * i / steps, button="left", buttons=1)
            self.pump(0.016)
        self.page("Input.dispatchMouseEvent", type="mouseReleased", x=x1, y=y1, button="left", clickCount=1)

    def tap(self, x, y):
        self.page("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y, "id": 1}])
        self.pump(0.05)
        self.page("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.page("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)
