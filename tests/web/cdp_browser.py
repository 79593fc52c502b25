"""Headless Chromium driven over the DevTools protocol on a pipe
(--remote-debugging-pipe): JSON messages ending in a NUL byte, the browser
reading fd 3 and writing fd 4, so no WebSocket client is needed."""

import json
import os
import shutil
import subprocess
import tempfile
import time


class BrowserError(Exception):
    pass


class Browser:
    def __init__(self, language="en-US"):
        self.profile = tempfile.mkdtemp(prefix="d88page-chromium-")
        to_browser_read, self.to_browser = os.pipe()
        self.from_browser, from_browser_write = os.pipe()
        executable = shutil.which("chromium") or shutil.which("chromium-browser")
        if executable is None:
            raise BrowserError("no chromium found (Debian: apt-get install chromium)")

        def give_pipes():
            os.dup2(to_browser_read, 3)
            os.dup2(from_browser_write, 4)

        args = [executable, "--headless=new", "--remote-debugging-pipe", "--user-data-dir=" + self.profile,
                "--no-first-run", "--no-default-browser-check", "--disable-gpu", "--disable-extensions",
                "--lang=" + language, "--accept-lang=" + language, "about:blank"]
        if os.geteuid() == 0:
            # Chromium will not start its sandbox as root (as CI runs it):
            # the pages it loads here are the project's own.
            args.insert(1, "--no-sandbox")
        # The language by --lang and LANGUAGE; paths in UTF-8 whatever locales
        # the machine has (in the C locale a name outside ASCII is no path).
        env = dict(os.environ, LANGUAGE=language.replace("-", "_"), LC_ALL="C.UTF-8")
        self.process = subprocess.Popen(args, pass_fds=(3, 4), preexec_fn=give_pipes, env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self.next_id = 0
        self.buffer = b""
        self.session = None

    def _send(self, method, params, session):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        return self.next_id

    def _receive(self):
        while b"\0" not in self.buffer:
            chunk = os.read(self.from_browser, 1 << 20)
            if not chunk:
                raise BrowserError("the browser closed its pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def command(self, method, params=None, browser_level=False):
        sent = self._send(method, params, None if browser_level else self.session)
        while True:
            message = self._receive()
            if message.get("id") == sent:
                if "error" in message:
                    raise BrowserError(f"{method}: {message['error']}")
                return message.get("result", {})

    def open_page(self):
        target = self.command("Target.createTarget", {"url": "about:blank"}, browser_level=True)
        attached = self.command("Target.attachToTarget", {"targetId": target["targetId"], "flatten": True},
                                browser_level=True)
        self.session = attached["sessionId"]
        self.command("Page.enable")
        self.command("Runtime.enable")

    def evaluate(self, expression, await_promise=False):
        result = self.command("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                   "awaitPromise": await_promise})
        if "exceptionDetails" in result:
            raise BrowserError(f"{expression[:60]}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout=60):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(0.05)
        raise BrowserError(f"timed out waiting for {expression}")

    def navigate(self, url):
        self.command("Page.navigate", {"url": url})

    def set_files(self, selector, paths):
        root = self.command("DOM.getDocument")["root"]["nodeId"]
        node = self.command("DOM.querySelector", {"nodeId": root, "selector": selector})["nodeId"]
        self.command("DOM.setFileInputFiles", {"nodeId": node, "files": paths})

    def drop_files(self, selector, paths):
        """The files `paths` dragged onto the middle of `selector` and dropped."""
        x, y = self.evaluate(f"(() => {{ const r = document.querySelector({json.dumps(selector)})"
                             ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()")
        data = {"items": [], "files": paths, "dragOperationsMask": 1}
        for kind in ("dragEnter", "dragOver", "drop"):
            self.command("Input.dispatchDragEvent", {"type": kind, "x": x, "y": y, "data": data})

    def press(self, key, code, key_code, text=None):
        """A key pressed and let go, as the keyboard gives it to the page
        (with `text`, the character it types)."""
        for kind in ("keyDown", "keyUp"):
            event = {"type": kind, "key": key, "code": code, "windowsVirtualKeyCode": key_code}
            if text is not None and kind == "keyDown":
                event["text"] = text
            self.command("Input.dispatchKeyEvent", event)

    def close(self):
        try:
            self._send("Browser.close", {}, None)
            self.process.wait(timeout=10)
        except (OSError, subprocess.TimeoutExpired):
            self.process.kill()
            self.process.wait()
        os.close(self.to_browser)
        os.close(self.from_browser)
        shutil.rmtree(self.profile, ignore_errors=True)
