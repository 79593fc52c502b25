#!/usr/bin/env python3
"""The page in headless Chromium against the native programs: for each
set of images, the page (from a server on 127.0.0.1 and from file://, in
English and Japanese) must print what d88cut prints, end with its exit
status, offer in its zip and its links exactly the files d88cut writes,
and show the states d88info --json gives. Then the speed of a cut of the
demo set in the page and natively, measured in the same run.

usage: page_test.py --page build-web/web/index.html --native build
  [--max-compressed BYTES] [--max-ratio R]
(the native build with d88cut, d88info, make_demo_image, make_page_images;
Debian's chromium; python3 and gzip)"""

import argparse
import base64
import functools
import http.server
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp_browser import Browser  # noqa: E402

# Each case: a name, its images in the order the page takes them (by
# name), and how they reach the page: the file input, the folder input or
# a drop.
CASES = [
    ("demo set", ["demo.d88"], "#images"),
    ("damaged image", ["damaged.d88"], "#images"),
    ("two dumps", ["dump-1.d88", "dump-2.imd"], "#images"),
    ("all together", ["damaged.d88", "demo.d88", "dump-1.d88", "dump-2.imd", "named.d88"], "#images"),
    # The dumps and a file that is no image.
    ("a folder", ["disks"], "#folder"),
    ("no image", ["notes.txt"], "#images"),
    ("a Japanese name", ["パート2.d88"], "#images"),
    ("an image cut off", ["cut-off.d88"], "#images"),
    ("dropped", ["dump-1.d88", "dump-2.imd", "notes.txt"], "#drop"),
]


def make_folder(folder):
    disks = os.path.join(folder, "disks")
    os.mkdir(disks)
    for image in ("dump-1.d88", "dump-2.imd"):
        shutil.copy(os.path.join(folder, image), disks)
    shutil.copy(os.path.join(folder, "named.d88"), os.path.join(folder, "パート2.d88"))
    for place in (disks, folder):
        with open(os.path.join(place, "notes.txt"), "w") as notes:
            notes.write("not an image\n")

# What the page gives back, read in the page: the verdict's status, what
# each stream printed, the zip's bytes, each file link's name and bytes,
# the state of each row of the report, and the page's language.
COLLECT = """(async () => {
  const base64 = async (url) => {
    const bytes = new Uint8Array(await (await fetch(url)).arrayBuffer());
    let text = "";
    for (const b of bytes) text += String.fromCharCode(b);
    return btoa(text);
  };
  const zip = document.querySelector("#files a[download$='.zip']");
  const files = [];
  for (const a of document.querySelectorAll("#files li a")) files.push([a.download, await base64(a.href)]);
  const text = (cls) => [...document.querySelectorAll("#messages span." + cls)].map((s) => s.textContent).join("");
  return {
    status: Number(document.getElementById("verdict").dataset.status),
    verdict: document.getElementById("verdict").textContent,
    out: text("out"),
    err: text("err"),
    zip: zip ? await base64(zip.href) : null,
    files,
    states: [...document.querySelectorAll("#report tr[class^='state-']")].map((r) => r.className.slice(6)),
    names: [...document.querySelectorAll("#report [data-disk-name]")].map((d) => d.dataset.diskName),
    lang: document.documentElement.lang,
    title: document.title,
  };
})()"""


def native_cut(native, folder, images, language):
    """d88cut IMAGE... in a scratch copy of the images: its status, output
    and the files it wrote, by name."""
    work = tempfile.mkdtemp(prefix="d88page-native-")
    try:
        for image in images:
            source = os.path.join(folder, image)
            if os.path.isdir(source):
                shutil.copytree(source, os.path.join(work, image))
            else:
                shutil.copy(source, work)
        env = dict(os.environ, LC_ALL="ja_JP.UTF-8" if language == "ja" else "C.UTF-8")
        env.pop("LANGUAGE", None)
        run = subprocess.run([os.path.join(native, "d88cut"), *images], cwd=work, env=env, capture_output=True)
        files = {name: open(os.path.join(work, name), "rb").read()
                 for name in sorted(os.listdir(work)) if name not in images}
        return run.returncode, run.stdout.decode(), run.stderr.decode(), files
    finally:
        shutil.rmtree(work)


def native_states(native, folder, images):
    """The states d88info --json gives: each file of each disk, then of each pool."""
    run = subprocess.run([os.path.join(native, "d88info"), "--json", *images], cwd=folder, capture_output=True,
                         check=False)
    document = json.loads(run.stdout)
    disks = [disk for image in document["images"] for disk in image.get("disks", [])]
    states = [f["state"] for disk in disks for f in disk.get("files") or []]
    return states + [f["state"] for pool in document["pooled"] for f in pool["files"]], [d.get("name", "") for d in disks]


class Failures:
    def __init__(self):
        self.count = 0

    def check(self, what, condition, detail=""):
        if not condition:
            self.count += 1
            print(f"FAIL: {what}" + (f"\n{detail}" if detail else ""))


def check_case(browser, url, folder, native, name, images, how, language, failures):
    where = f"{name}, {language}, {url.split(':')[0]}"
    browser.navigate(url)
    browser.wait_for("document.body && document.body.dataset.state === 'ready'")
    paths = [os.path.join(folder, image) for image in images]
    if how == "#drop":
        browser.drop_files(how, paths)
    else:
        browser.set_files(how, paths)
    state = browser.wait_for("['done', 'failed'].includes(document.body.dataset.state) && document.body.dataset.state")
    failures.check(f"{where}: the page finished", state == "done")
    page = browser.evaluate(COLLECT, await_promise=True)
    status, out, err, files = native_cut(native, folder, images, language)
    failures.check(f"{where}: exit status {status}", page["status"] == status, page["verdict"])
    failures.check(f"{where}: standard output as d88cut's", page["out"] == out, f"page:\n{page['out']}\nnative:\n{out}")
    failures.check(f"{where}: standard error as d88cut's", page["err"] == err, f"page:\n{page['err']}\nnative:\n{err}")
    zipped = {}
    if page["zip"] is not None:
        with zipfile.ZipFile(io.BytesIO(base64.b64decode(page["zip"]))) as archive:
            failures.check(f"{where}: the zip reads whole", archive.testzip() is None)
            zipped = {info.filename: archive.read(info) for info in archive.infolist()}
    failures.check(f"{where}: the zip holds d88cut's files, byte for byte", zipped == files,
                   f"page: {sorted(zipped)}\nnative: {sorted(files)}")
    linked = {link: base64.b64decode(data) for link, data in page["files"]}
    failures.check(f"{where}: each file's link gives d88cut's file", linked == files)
    expected, names = native_states(native, folder, images)
    failures.check(f"{where}: the report's states as d88info's", page["states"] == expected,
                   f"page: {page['states']}\nnative: {expected}")
    failures.check(f"{where}: the disks' names as d88info's", page["names"] == names,
                   f"page: {page['names']}\nnative: {names}")
    failures.check(f"{where}: the page's language", page["lang"] == language, page["lang"])
    return page


def check_keyboard(browser, url, folder, native, language, failures):
    """Tab reaches the switch and both choosers in order; after a cut the
    verdict has the focus and Tab goes on to the zip; Enter on the switch
    shows the page, and the cut's messages, in the other language."""
    where = f"keyboard, {language}"
    browser.navigate(url)
    browser.wait_for("document.body && document.body.dataset.state === 'ready'")
    reached = []
    for _ in range(3):
        browser.press("Tab", "Tab", 9)
        reached.append(browser.evaluate("document.activeElement.id"))
    failures.check(f"{where}: Tab reaches the switch and the choosers", reached == ["language", "images", "folder"],
                   str(reached))
    images = ["damaged.d88"]
    browser.set_files("#images", [os.path.join(folder, image) for image in images])
    browser.wait_for("document.body.dataset.state === 'done'")
    failures.check(f"{where}: the verdict has the focus", browser.evaluate("document.activeElement.id") == "verdict")
    browser.press("Tab", "Tab", 9)
    failures.check(f"{where}: Tab goes on to the zip",
                   browser.evaluate("document.activeElement.getAttribute('download')") == "d88cut-files.zip")
    # Enter on the link downloads the zip, which holds d88cut's files.
    downloads = tempfile.mkdtemp(prefix="d88page-downloads-")
    try:
        browser.command("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads},
                        browser_level=True)
        browser.press("Enter", "Enter", 13, "\r")
        zip_path = os.path.join(downloads, "d88cut-files.zip")
        end = time.monotonic() + 30
        while not os.path.exists(zip_path) and time.monotonic() < end:
            time.sleep(0.05)
        zipped = {}
        if os.path.exists(zip_path):
            with zipfile.ZipFile(zip_path) as archive:
                zipped = {info.filename: archive.read(info) for info in archive.infolist()}
        failures.check(f"{where}: Enter on the link downloads d88cut's files as a zip",
                       zipped == native_cut(native, folder, images, language)[3], str(sorted(zipped)))
    finally:
        shutil.rmtree(downloads)
    browser.evaluate("document.body.dataset.state = 'switching'; document.getElementById('language').focus()")
    browser.press("Enter", "Enter", 13, "\r")
    browser.wait_for("document.body.dataset.state === 'done'")
    other = "en" if language == "ja" else "ja"
    err = browser.evaluate("[...document.querySelectorAll('#messages span.err')].map((s) => s.textContent).join('')")
    failures.check(f"{where}: the switch shows the page in {other}",
                   browser.evaluate("document.documentElement.lang") == other)
    failures.check(f"{where}: the switch gives d88cut's messages in {other}",
                   err == native_cut(native, folder, images, other)[2], err)


def check_phone(browser, url, folder, failures):
    """On a phone's width the page scrolls only down: the report's tables
    scroll in their own boxes."""
    browser.command("Emulation.setDeviceMetricsOverride", {"width": 360, "height": 740, "deviceScaleFactor": 2,
                                                          "mobile": True})
    try:
        browser.navigate(url)
        browser.wait_for("document.body && document.body.dataset.state === 'ready'")
        browser.set_files("#images", [os.path.join(folder, image) for image in ("damaged.d88", "named.d88")])
        browser.wait_for("document.body.dataset.state === 'done'")
        # A mobile browser widens its viewport to the page, so against the screen's width.
        width = browser.evaluate("document.documentElement.scrollWidth")
        failures.check("on a phone the page is no wider than the screen", width <= 360, f"{width} pixels")
    finally:
        browser.command("Emulation.clearDeviceMetricsOverride")


def measure_speed(browser, url, folder, native, rounds):
    """Milliseconds a cut of the demo set takes in the page and natively
    (a whole run of d88cut, in a scratch folder), each the best of `rounds`."""
    browser.navigate(url)
    browser.wait_for("document.body && document.body.dataset.state === 'ready'")
    browser.set_files("#images", [os.path.join(folder, "demo.d88")])
    browser.wait_for("document.body.dataset.state === 'done'")
    ready = float(browser.evaluate("document.body.dataset.readyMs"))
    page = min(browser.evaluate("d88page.repeatCut(5)") for _ in range(rounds))
    # In memory where the system has it, as the page writes its files.
    work = tempfile.mkdtemp(prefix="d88page-speed-", dir="/dev/shm" if os.path.isdir("/dev/shm") else None)
    try:
        shutil.copy(os.path.join(folder, "demo.d88"), work)
        best = float("inf")
        for _ in range(rounds):
            started = time.perf_counter()
            for _ in range(5):
                subprocess.run([os.path.join(native, "d88cut"), "demo.d88"], cwd=work, stdout=subprocess.DEVNULL,
                               env=dict(os.environ, LC_ALL="C.UTF-8"), check=True)
            best = min(best, (time.perf_counter() - started) * 1000 / 5)
    finally:
        shutil.rmtree(work)
    return page, best, ready


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(folder):
    """A static host of the page's folder on 127.0.0.1, on a free port."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--native", required=True)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--max-compressed", type=int, help="fail when the page compresses to more bytes")
    parser.add_argument("--max-ratio", type=float, help="fail when a cut in the page takes more times the native one")
    args = parser.parse_args()
    page = os.path.abspath(args.page)
    native = os.path.abspath(args.native)
    folder = tempfile.mkdtemp(prefix="d88page-images-")
    failures = Failures()
    server = serve(os.path.dirname(page))
    try:
        subprocess.run([os.path.join(native, "make_page_images"), folder], check=True)
        subprocess.run([os.path.join(native, "make_demo_image"), os.path.join(folder, "demo.d88")], check=True)
        make_folder(folder)
        http_url = f"http://127.0.0.1:{server.server_address[1]}/{os.path.basename(page)}"
        file_url = "file://" + page
        for language in ("en", "ja"):
            browser = Browser("ja-JP" if language == "ja" else "en-US")
            try:
                browser.open_page()
                for name, images, how in CASES:
                    for url in (http_url, file_url):
                        check_case(browser, url, folder, native, name, images, how, language, failures)
                check_keyboard(browser, http_url, folder, native, language, failures)
                check_phone(browser, http_url, folder, failures)
                if language == "en":
                    page_ms, native_ms, ready_ms = measure_speed(browser, http_url, folder, native, args.rounds)
            finally:
                browser.close()
        size = os.path.getsize(page)
        compressed = len(subprocess.run(["gzip", "-9", "-c", page], capture_output=True, check=True).stdout)
        print(f"page: {size} bytes, {compressed} bytes compressed (gzip -9)")
        print(f"speed: a cut of the demo set takes {page_ms:.2f} ms in the page, {native_ms:.2f} ms natively "
              f"(ratio {page_ms / native_ms:.2f}); the page was ready {ready_ms:.0f} ms after it was opened")
        if args.max_compressed is not None:
            failures.check(f"the page compresses to at most {args.max_compressed} bytes", compressed <= args.max_compressed)
        if args.max_ratio is not None:
            failures.check(f"a cut in the page takes at most {args.max_ratio} times the native one",
                           page_ms <= args.max_ratio * native_ms)
    finally:
        server.shutdown()
        shutil.rmtree(folder)
    print(f"{len(CASES) * 4} page runs checked, {failures.count} checks failed")
    return 1 if failures.count else 0


if __name__ == "__main__":
    sys.exit(main())
