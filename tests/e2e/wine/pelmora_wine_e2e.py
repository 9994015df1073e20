#!/usr/bin/env python3
"""End-to-end run of the Windows program under 64-bit Wine on a private Xvfb display.

Drives pelmora.exe the way a user does (xdotool: typing, a double click, a click, Esc) and
checks what can be observed from outside:
  * a local HTTP server on 127.0.0.1 counts the page's GETs: the two loads of the double
    click, then one reload per interval, none after the stop button;
  * the window's caption: the title followed by digits while the caption timer runs, the
    title alone after stop; with openbox, nothing of the window but its names changes while
    the caption counts;
  * the exit code: 0 after Esc.
Then the error path: a build of the program whose start-up window lost its records shows the
error box with 载入启动窗口失败; Return dismisses it and the program ends with -1 (255).

Wine's HTML engine is not installed here, so nothing is rendered; the page is still fetched,
which is what the server counts. Screenshots are kept in the artifacts folder.

Exit codes: 0 passed, 1 failed, 125 skipped (no 64-bit Wine, Xvfb, xdotool or zh_CN locale).
Every process this script starts is ended by its own id.
"""

import argparse
import http.server
import os
import re
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine_desktop import (SKIP, Desktop, Failure, Processes, check, missing_tools,  # noqa: E402
                          zh_locale_present)
# The GTK end-to-end tests' watch of a window's properties.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "gtk"))
from e2e_support import PropertyWatch  # noqa: E402

# Where the controls sit in the window's client area (refresher/main_window.form): the centre
# of each box or button, in client coordinates.
ADDRESS_BOX = (49 + 208 // 2, 312 + 32 // 2)
INTERVAL_BOX = (315 + 101 // 2, 313 + 32 // 2)
START_BUTTON = (432 + 72 // 2, 309 + 40 // 2)
STOP_BUTTON = (519 + 72 // 2, 309 + 40 // 2)

INTERVAL_SECONDS = 0.3
TITLE = "Pelmora"
# The properties that carry a window's title: its own, and those the window manager writes.
MANAGED_WINDOW_NAMES = {"WM_NAME", "_NET_WM_NAME", "WM_ICON_NAME", "_NET_WM_ICON_NAME",
                        "_NET_WM_VISIBLE_NAME", "_NET_WM_VISIBLE_ICON_NAME"}
# 载入启动窗口失败 as Wine's window trace prints a text given to a window (UTF-16 code units).
STARTUP_FAILED_TRACE = r"\8f7d\5165\542f\52a8\7a97\53e3\5931\8d25"
ERROR_BOX_CAPTION = "\u9519\u8bef"  # 错误


class PageCounter(http.server.BaseHTTPRequestHandler):
    """Answers every GET with a tiny page that must not be cached, and notes when it came."""

    page = b"<html><head><title>e2e</title></head><body>e2e</body></html>"
    lock = threading.Lock()
    gets = []  # (monotonic time, path)

    def do_GET(self):  # noqa: N802 (the base class's name)
        with PageCounter.lock:
            PageCounter.gets.append((time.monotonic(), self.path))
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(self.page)))
        self.send_header("Cache-Control", "no-store, no-cache, must-revalidate")
        self.send_header("Expires", "0")
        self.end_headers()
        self.wfile.write(self.page)

    def log_message(self, *args):
        pass

    @classmethod
    def page_gets(cls, path):
        with cls.lock:
            return [t for t, p in cls.gets if p == path]


class Session(Desktop):
    def __init__(self, options, processes):
        super().__init__(processes, options.wine_tools, 64, options.artifacts,
                         wine_home=options.wine_home)
        self.options = options

    def prepare(self):
        self.start_display()
        if self.options.window_manager:
            self.start_window_manager()
        prefix = self.prepare_prefix()
        if self.options.window_manager:
            # This test's own prefix: openbox frames the windows, at 100 % scaling.
            self.let_window_manager_frame_windows(True)
            self.set_screen_dpi(96)
        elif not managed_off(os.path.join(prefix, "user.reg")):
            # Without a window manager, windows Wine's X11 driver leaves to one get no frame,
            # and every window close stalls; the test relies on Wine drawing the frame itself.
            self.let_window_manager_frame_windows(False)

    def window_geometry(self, window):
        values = dict(line.split("=", 1) for line in self.xdotool("getwindowgeometry", "--shell", window).split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def caption(self, window):
        return self.xdotool("getwindowname", window)


def managed_off(user_registry):
    """Whether the prefix's user registry has Managed=N for Wine's X11 driver."""
    try:
        with open(user_registry, encoding="utf-8", errors="replace") as registry:
            text = registry.read()
    except OSError:
        return False
    section = re.search(r"^\[Software\\\\Wine\\\\X11 Driver\][^\n]*\n(.*?)(?:^\[|\Z)", text,
                        re.M | re.S)
    return section is not None and '"Managed"="N"' in section.group(1)


def wait_for_exit(process, timeout):
    try:
        return process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        raise Failure(f"the program did not end within {timeout} s")


def client_origin(session, window):
    """The screen position of the client area's top-left corner.

    Under a window manager the X window is the client area (xwininfo tells where it is).
    Without one Wine draws the frame itself inside the X window: a border on the left, right
    and bottom, the caption bar and the border on top. With Wine's default metrics the border
    is 3 pixels and the top part 22 (measured on Wine 8); --frame-border and --frame-top change
    them."""
    if session.options.window_manager:
        x, y, _, _ = session.client_area(window)
        return x, y
    x, y, _, _ = session.window_geometry(window)
    return x + session.options.frame_border, y + session.options.frame_top


def click_at(session, origin, point, repeat=1):
    arguments = ["mousemove", origin[0] + point[0], origin[1] + point[1], "sleep", "0.3", "click"]
    if repeat > 1:
        arguments += ["--repeat", repeat, "--delay", 80]
    session.xdotool(*arguments, 1)


def replace_text(session, origin, box, text):
    click_at(session, origin, box)
    session.xdotool("key", "--delay", 40, "End", "shift+Home", "BackSpace")
    session.xdotool("type", "--delay", 30, text)


def run_refresher(session, server_port):
    path = "/page"
    address = f"http://127.0.0.1:{server_port}{path}"
    program = session.processes.start(session.wine_command(session.options.program),
                                      env=session.env, stdout=subprocess.DEVNULL)
    window = session.find_window(f"^{TITLE}$", timeout=30)
    time.sleep(0.5)
    origin = client_origin(session, window)

    replace_text(session, origin, ADDRESS_BOX, address)
    replace_text(session, origin, INTERVAL_BOX, str(INTERVAL_SECONDS))
    time.sleep(0.3)
    check(not PageCounter.page_gets(path), "the page was fetched before the start button was pressed")

    clicked = time.monotonic()
    click_at(session, origin, START_BUTTON, repeat=2)
    managed = session.options.window_manager
    watch = PropertyWatch(session, window, os.path.join(session.options.artifacts, "properties.log")) \
        if managed else None
    captions = []
    watch_until = time.monotonic() + 3.0
    while time.monotonic() < watch_until:
        captions.append(session.caption(window))
        time.sleep(0.1)
    if watch is not None:
        # A new caption is a new name and nothing else: Wine sends every hint of the window
        # again when its styles are written, and a window manager kept busy with them holds
        # the user's clicks meanwhile.
        changed = watch.stop()
        print(f"properties changed while the caption counts: {dict(changed)}")
        check(changed["WM_NAME"] >= 2, f"the window's name changed {changed['WM_NAME']} times in 3 s")
        others = {name: count for name, count in changed.items() if name not in MANAGED_WINDOW_NAMES}
        check(not others, f"besides the window's names, these changed while the caption counts: {others}")
    session.screenshot("refreshing.png")
    running = PageCounter.page_gets(path)
    print(f"GETs while running: {len(running)}, offsets {[round(t - clicked, 2) for t in running]}")
    print(f"captions seen: {sorted(set(captions))}")

    # The double click: two loads, one per click, before the first timer tick.
    check(len(running) >= 2, f"expected the two loads of the double click, got {len(running)} GETs")
    check(running[1] - running[0] < INTERVAL_SECONDS * 0.8,
          f"the first two GETs are {running[1] - running[0]:.2f} s apart; the two clicks' loads "
          "should come together, before the first reload")
    # Then one reload per interval: counted from the second click's load on, with a wide margin
    # for a busy machine (a tick can come late, and a fetch can be held up and arrive together
    # with the next one, so single gaps say little; the count over seconds does).
    span = running[-1] - running[1]
    reloads = len(running) - 2
    expected = span / INTERVAL_SECONDS
    check(reloads >= 4, f"only {reloads} reloads in 3 s at a {INTERVAL_SECONDS} s interval")
    check(abs(reloads - expected) <= max(2, expected * 0.4),
          f"{reloads} reloads over {span:.2f} s; at a {INTERVAL_SECONDS} s interval about {expected:.0f}")

    numbered = [c for c in captions if re.fullmatch(TITLE + r"-?\d+", c)]
    check(numbered, f"the caption never became the title and a number: {sorted(set(captions))}")
    check(len(set(numbered)) >= 2, f"the caption's number never changed: {numbered[0]!r}")
    check(all(c == TITLE or c in numbered for c in captions),
          f"unexpected captions: {sorted(set(captions))}")

    click_at(session, origin, STOP_BUTTON)
    time.sleep(0.3 + INTERVAL_SECONDS)  # a load already under way may still arrive
    after_stop = len(PageCounter.page_gets(path))
    time.sleep(1.5)
    check(len(PageCounter.page_gets(path)) == after_stop,
          f"{len(PageCounter.page_gets(path)) - after_stop} reloads after the stop button")
    check(session.caption(window) == TITLE,
          f"after stop the caption is {session.caption(window)!r}, not {TITLE!r}")
    session.screenshot("stopped.png")

    session.xdotool("key", "Escape")
    code = wait_for_exit(program, timeout=15)
    check(code == 0, f"Esc ended the program with exit code {code}, not 0")


def run_failing_start(session):
    trace_path = os.path.join(session.options.artifacts, "startup-failure-trace.txt")
    with open(trace_path, "wb") as trace:
        # Wine's window trace shows the texts the message box puts into its controls.
        program = session.processes.start(session.wine_command(session.options.failing_program, debug="+win"),
                                          env=session.env, stdout=subprocess.DEVNULL, stderr=trace)
        session.find_window(f"^{ERROR_BOX_CAPTION}$", timeout=30)
        time.sleep(0.5)
        session.screenshot("startup-failure.png")
        check(program.poll() is None, "the program ended before the error box was dismissed")
        # The box has the keyboard focus (given by Wine alone, or by the window manager).
        session.xdotool("key", "Return")
        code = wait_for_exit(program, timeout=15)
    with open(trace_path, "rb") as trace:
        traced = trace.read().decode("latin-1")
    check(STARTUP_FAILED_TRACE in traced,
          f"the error box did not show 载入启动窗口失败 (see {trace_path})")
    check(code == 255, f"dismissing the error box ended the program with {code}, not 255 (-1)")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True, help="pelmora.exe (x86_64)")
    parser.add_argument("--failing-program", required=True, help="the build whose start-up window fails")
    parser.add_argument("--wine-tools", required=True, help="the project's tools/wine folder")
    parser.add_argument("--artifacts", required=True, help="folder for screenshots and traces")
    parser.add_argument("--window-manager", action="store_true",
                        help="run openbox, which frames the windows (needs --wine-home)")
    parser.add_argument("--wine-home", help="folder for this test's own prefix (PELMORA_WINE_HOME)")
    parser.add_argument("--frame-border", type=int, default=3)
    parser.add_argument("--frame-top", type=int, default=22)
    options = parser.parse_args()
    if options.window_manager and not options.wine_home:
        parser.error("--window-manager changes the prefix's settings: give it --wine-home")
    os.makedirs(options.artifacts, exist_ok=True)

    tools = ("Xvfb", "xdotool", "import") + (("openbox", "xwininfo", "xprop", "xev") if options.window_manager else ())
    missing = missing_tools(*tools)
    if missing or not os.access("/usr/lib/wine/wine64", os.X_OK):
        print(f"skipped: missing {missing or ['/usr/lib/wine/wine64']}")
        return SKIP
    if not zh_locale_present():
        print("skipped: the zh_CN.UTF-8 locale is not generated")
        return SKIP

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), PageCounter)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    processes = Processes()
    session = Session(options, processes)
    try:
        session.prepare()
        run_refresher(session, server.server_address[1])
        run_failing_start(session)
    except Failure as failure:
        print(f"FAILED: {failure}")
        if session.display is not None:
            session.screenshot("failure.png")
        return 1
    finally:
        processes.end_all()
        server.shutdown()
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
