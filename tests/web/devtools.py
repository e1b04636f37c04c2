"""Drives Debian's chromium headless over the DevTools protocol (a pipe, no other
package): pages, console lines, keys, clicks, screenshots. Also serves a folder
on a local port, reads PNG and BMP pictures, and reads the browser's CPU times."""

import base64
import functools
import http.server
import json
import os
import re
import shutil
import signal
import struct
import subprocess
import tempfile
import threading
import time
import zlib


def wait_until(condition, timeout, what, step=0.02):
    """Polls condition() until it gives a true value, which is returned; raises after timeout s."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise TimeoutError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(step)


# ---------------------------------------------------------------- the static site

class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


class SiteServer:
    """Serves a folder on 127.0.0.1 at a free port, on a thread of this process."""

    def __init__(self, folder):
        handler = functools.partial(_QuietHandler, directory=folder)
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.port = self._server.server_address[1]
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()

    def url(self, path):
        return f"http://127.0.0.1:{self.port}/{path}"

    def close(self):
        self._server.shutdown()
        self._server.server_close()


# ---------------------------------------------------------------- the browser

class Browser:
    """One headless chromium in its own process group, spoken to over --remote-debugging-pipe."""

    def __init__(self, executable="chromium", width=1024, height=768, muted=True):
        self.width, self.height = width, height
        self._profile = tempfile.mkdtemp(prefix="vipla-web-")
        self._log = open(os.path.join(self._profile, "chromium.log"), "wb")
        to_browser_r, self._to_browser = self._high_pipe()
        self._from_browser, from_browser_w = self._high_pipe()

        def child_pipes():  # the protocol: commands in on fd 3, replies out on fd 4
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        args = [executable, "--headless=new", "--no-sandbox", "--disable-gpu", "--remote-debugging-pipe",
                f"--user-data-dir={self._profile}", "--no-first-run", "--no-default-browser-check",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                f"--window-size={width},{height}", "about:blank"] + (["--mute-audio"] if muted else [])
        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=self._log, stderr=self._log,
                                        preexec_fn=child_pipes, pass_fds=(3, 4), start_new_session=True)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._next_id = 0
        self._lock = threading.Lock()
        self._replies = {}
        self._events = []
        self._arrived = threading.Condition(self._lock)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    @staticmethod
    def _high_pipe():
        # Pipe ends above the numbers the child is given, so dup2 never overwrites one.
        r, w = os.pipe()
        high = (fcntl_dup(r), fcntl_dup(w))
        os.close(r)
        os.close(w)
        return high

    def _read(self):
        buffer = b""
        while True:
            try:
                chunk = os.read(self._from_browser, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                with self._lock:
                    self._closed = True
                    self._arrived.notify_all()
                return
            buffer += chunk
            while b"\0" in buffer:
                raw, buffer = buffer.split(b"\0", 1)
                message = json.loads(raw)
                with self._lock:
                    if "id" in message:
                        self._replies[message["id"]] = message
                    else:
                        self._events.append(message)
                    self._arrived.notify_all()

    def send(self, method, params=None, session=None, timeout=30):
        with self._lock:
            self._next_id += 1
            ident = self._next_id
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        with self._lock:
            while ident not in self._replies:
                if getattr(self, "_closed", False):
                    raise RuntimeError(f"{method}: the browser went away")
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError(f"{method}: no reply in {timeout} s")
                self._arrived.wait(left)
            reply = self._replies.pop(ident)
        if "error" in reply:
            raise RuntimeError(f"{method}: {reply['error']}")
        return reply.get("result", {})

    def events(self, session, method):
        with self._lock:
            return [e["params"] for e in self._events if e.get("sessionId") == session and e["method"] == method]

    def new_page(self):
        return Page(self)

    def processes(self):
        """The browser's processes by pid: chromium's --type= of each ("browser" for the first)."""
        found = {}
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                with open(f"/proc/{entry}/cmdline", "rb") as f:
                    command = f.read()
            except OSError:
                continue
            if int(fields[2]) != self.process.pid:
                continue
            kind = re.search(rb"--type=([a-z-]+)", command)
            found[int(entry)] = kind.group(1).decode() if kind else "browser"
        return found

    def close(self):
        try:
            os.killpg(self.process.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        # Helpers of the group that outlive the browser itself.
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        for fd in (self._to_browser, self._from_browser):
            try:
                os.close(fd)
            except OSError:
                pass
        self._log.close()
        shutil.rmtree(self._profile, ignore_errors=True)


def fcntl_dup(fd, lowest=10):
    import fcntl
    return fcntl.fcntl(fd, fcntl.F_DUPFD, lowest)


def cpu_seconds(pid):
    """Processor time of every thread of a process, in seconds (0 once it is gone)."""
    total = 0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
    except OSError:
        pass
    return total / 1e9


# ---------------------------------------------------------------- a page

_KEYS = {
    # name: (key, code, windows key code, text)
    "ArrowUp": ("ArrowUp", "ArrowUp", 38, None), "ArrowDown": ("ArrowDown", "ArrowDown", 40, None),
    "ArrowLeft": ("ArrowLeft", "ArrowLeft", 37, None), "ArrowRight": ("ArrowRight", "ArrowRight", 39, None),
    "Enter": ("Enter", "Enter", 13, "\r"), "Escape": ("Escape", "Escape", 27, None),
    "Backquote": ("`", "Backquote", 192, "`"), "Space": (" ", "Space", 32, " "),
    "Shift": ("Shift", "ShiftLeft", 16, None), "Alt": ("Alt", "AltLeft", 18, None),
    "Control": ("Control", "ControlLeft", 17, None), "F1": ("F1", "F1", 112, None), "F5": ("F5", "F5", 116, None),
    ".": (".", "Period", 190, "."),
}


def _key_of(name):
    if name in _KEYS:
        return _KEYS[name]
    if len(name) == 1 and name.isalpha():
        return (name, "Key" + name.upper(), ord(name.upper()), name)
    if len(name) == 1 and name.isdigit():
        return (name, "Digit" + name, ord(name), name)
    raise ValueError(f"no key named {name!r}")


class Page:
    """A tab of its own, with its console lines kept from the start."""

    def __init__(self, browser):
        self.browser = browser
        self.target = browser.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = browser.send("Target.attachToTarget", {"targetId": self.target, "flatten": True})["sessionId"]
        self.send("Runtime.enable")
        self.send("Page.enable")
        # The tab in front and focused, as the one a player looks at.
        self.send("Page.bringToFront")
        self.send("Emulation.setFocusEmulationEnabled", {"enabled": True})
        self.emulate(browser.width, browser.height)

    def send(self, method, params=None, timeout=30):
        return self.browser.send(method, params, self.session, timeout)

    def close(self):
        self.browser.send("Target.closeTarget", {"targetId": self.target})

    def open(self, url, timeout=30):
        """Navigates and waits for the page's load event."""
        loads = len(self.browser.events(self.session, "Page.loadEventFired"))
        self.send("Page.navigate", {"url": url})
        wait_until(lambda: len(self.browser.events(self.session, "Page.loadEventFired")) > loads, timeout,
                   f"{url} to load")

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": True})
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    # -- the console

    def console(self, kinds=("log",)):
        lines = []
        for event in self.browser.events(self.session, "Runtime.consoleAPICalled"):
            if event["type"] not in kinds:
                continue
            words = [str(a.get("value", a.get("description", ""))) for a in event["args"]]
            lines.append(" ".join(words))
        return lines

    def wait_for_line(self, pattern, timeout=20, after=0):
        """Waits for a console line matching the regular expression; returns its index."""
        expression = re.compile(pattern)

        def found():
            for i, line in enumerate(self.console()[after:], start=after):
                if expression.search(line):
                    return i + 1
            return 0
        return wait_until(found, timeout, f"a console line like {pattern!r}; seen: {self.console()[-8:]}") - 1

    # -- input

    def key_down(self, name, modifiers=0):
        key, code, vk, text = _key_of(name)
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code,
                "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk, "modifiers": modifiers}
        if text and not modifiers & 3:  # Alt or Ctrl: no text
            down["text"] = text
            down["unmodifiedText"] = text
        self.send("Input.dispatchKeyEvent", down)

    def key_up(self, name, modifiers=0):
        key, code, vk, _ = _key_of(name)
        self.send("Input.dispatchKeyEvent", {"type": "keyUp", "key": key, "code": code,
                                             "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk,
                                             "modifiers": modifiers})

    def key(self, name):
        self.key_down(name)
        self.key_up(name)

    def type_text(self, text):
        for ch in text:
            self.key("Space" if ch == " " else ch)

    def click(self, x, y):
        # The pointer comes to the place first, as a mouse does: the page learns where it is from the move.
        self.send("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y})
        for kind in ("mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})

    # -- the screen

    def emulate(self, width, height, ratio=1, touch=False):
        """The page's size in CSS pixels, its device pixel ratio, and a phone's touch screen or not."""
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": ratio, "mobile": touch})
        self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5} if touch else
                  {"enabled": False})

    def touch(self, points, hold=0.0):
        """One finger down at the first point, through the others, up at the last (CSS pixels)."""
        x, y = points[0]
        self.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y, "id": 1}]})
        for x, y in points[1:]:
            self.send("Input.dispatchTouchEvent", {"type": "touchMove", "touchPoints": [{"x": x, "y": y, "id": 1}]})
        if hold:
            time.sleep(hold)  # the length of the press is the input itself
        self.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def tap(self, x, y):
        self.touch([(x, y)])

    def swipe(self, x, y, dx, dy, steps=4):
        self.touch([(x + dx * i / steps, y + dy * i / steps) for i in range(steps + 1)])

    # -- pictures

    def screenshot(self):
        data = self.send("Page.captureScreenshot", {"format": "png", "optimizeForSpeed": True})["data"]
        return read_png(base64.b64decode(data))


# ---------------------------------------------------------------- pictures

class Image:
    """Rows of packed pixels, 3 or 4 bytes each (red, green, blue first)."""

    def __init__(self, width, height, rows, channels=3):
        self.width, self.height, self.rows, self.channels = width, height, rows, channels

    def at(self, x, y):
        i = x * self.channels
        return tuple(self.rows[y][i:i + 3])


def _add_bytes(a, b, length):
    """a + b for each byte, without carries between bytes (the PNG Up filter), on whole rows at once."""
    low = int.from_bytes(b"\x7f" * length, "big")
    high = int.from_bytes(b"\x80" * length, "big")
    x, y = int.from_bytes(a, "big"), int.from_bytes(b, "big")
    return (((x & low) + (y & low)) ^ ((x ^ y) & high)).to_bytes(length, "big")


def read_png(data):
    """8-bit RGB or RGBA, not interlaced: what chromium writes (with optimizeForSpeed, Up-filtered rows)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"unexpected PNG (depth {depth}, colour {colour}, interlace {interlace})")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytes(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], raw[start + 1:start + 1 + stride]
        if kind == 2:
            line = _add_bytes(line, previous, stride)
        elif kind != 0:
            line = bytearray(line)
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                up = previous[i]
                corner = previous[i - channels] if i >= channels else 0
                if kind == 1:
                    line[i] = (line[i] + left) & 0xFF
                elif kind == 3:
                    line[i] = (line[i] + (left + up) // 2) & 0xFF
                elif kind == 4:
                    p = left + up - corner
                    pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                    predictor = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                    line[i] = (line[i] + predictor) & 0xFF
            line = bytes(line)
        rows.append(line)
        previous = line
    return Image(width, height, rows, channels)


def read_bmp(path):
    """24-bit uncompressed BMP, bottom-up or top-down."""
    with open(path, "rb") as f:
        data = f.read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    if bits != 24:
        raise ValueError(f"{path}: {bits}-bit BMP")
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        source = y if height < 0 else abs(height) - 1 - y
        bgr = data[offset + source * stride:offset + source * stride + width * 3]
        rgb = bytearray(len(bgr))
        rgb[0::3], rgb[1::3], rgb[2::3] = bgr[2::3], bgr[1::3], bgr[0::3]
        rows.append(bytes(rgb))
    return Image(width, abs(height), rows)
