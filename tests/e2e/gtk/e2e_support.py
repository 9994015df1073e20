"""What the Linux program's end-to-end tests share: a virtual X server of their own, a local page
server that counts the requests it answers, the user's mouse and keyboard through xdotool,
screenshots, and the program itself as a process.

Every process a test starts is ended by its own id in the test's cleanup (the program with
the web processes it started, as one process group), so a failing test leaves nothing behind.
"""

import argparse
import collections
import ctypes
import os
import re
import select
import signal
import subprocess
import sys
import time
import unittest

import page_server

SCREEN_WIDTH = 1280
SCREEN_HEIGHT = 1024

# The main window's client area is the window itself under a bare X server (no window manager
# adds a frame). Control centres in client coordinates, from the window's description.
MAIN_WINDOW_SIZE = (602, 380)
ADDRESS_BOX = (153, 328)
INTERVAL_BOX = (365, 329)
START_BUTTON = (468, 329)
STOP_BUTTON = (555, 329)
INSIDE_PAGE_VIEW = (300, 150)  # the view covers (0, 0)-(600, 304)
BELOW_PAGE_VIEW = (300, 365)  # window background under the buttons, outside the view

# The page's own background: a colour no part of the window itself uses.
PAGE_COLOUR = (0x1F, 0xA3, 0x6B)
PAGE_PATH = "/page"
PAGE_HTML = (
    "<!DOCTYPE html><html><head><meta charset='utf-8'><title>refresh target</title>"
    "<style>html,body{margin:0;height:100%%;background:#%02x%02x%02x}</style></head>"
    "<body></body></html>" % PAGE_COLOUR
).encode()

OPTIONS = None  # the command line, read by run_tests


# What the tests wait for must come; the time a wait names is what it takes at most on an idle
# machine, and a busy one (CI shares its machine with other work) is given this many times as
# long: at a load of 30 on 2 cores a first save dialog took over 20 s.
BUSY_MACHINE_ALLOWANCE = 3


def wait_until(condition, timeout, interval=0.05):
    """Polls condition() until it returns something true; returns that or None once timeout
    (stretched by BUSY_MACHINE_ALLOWANCE) has passed."""
    deadline = time.monotonic() + timeout * BUSY_MACHINE_ALLOWANCE
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() >= deadline:
            return None
        time.sleep(interval)


# Xlib, for the one question xdotool cannot answer: whether a client holds the pointer.
_GRAB_SUCCESS, _GRAB_MODE_ASYNC, _CURRENT_TIME = 0, 1, 0
_LIBX11 = None


def _libx11():
    global _LIBX11  # pylint: disable=global-statement
    if _LIBX11 is None:
        x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XGrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_int, ctypes.c_int, ctypes.c_ulong, ctypes.c_ulong,
                                     ctypes.c_ulong]
        x11.XUngrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        _LIBX11 = x11
    return _LIBX11


def system_processes():
    """(pid, name, parent pid, process group) of every process, from /proc (names are cut to
    15 characters by the system); processes that end while being read are left out."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as stat:
                text = stat.read()
        except OSError:
            continue
        fields = text[text.rindex(")") + 2:].split()
        yield int(entry), text[text.index("(") + 1:text.rindex(")")], int(fields[1]), int(fields[2])


def web_processes(parent):
    """Pids of WebKit's web processes started by the program with pid parent."""
    return sorted(pid for pid, name, ppid, _ in system_processes()
                  if ppid == parent and name.startswith("WebKitWebProces"))


def end_process(process, group=False):
    """Ends a process this test started (and, for a group leader, its group), by its id."""
    if process.poll() is None:
        try:
            if group:
                os.killpg(process.pid, signal.SIGTERM)
            else:
                process.terminate()
            process.wait(timeout=5)
        except (ProcessLookupError, subprocess.TimeoutExpired):
            pass
    if group:
        # The web processes may outlive their parent for a moment.
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    if process.poll() is None:
        process.kill()
        process.wait(timeout=5)


class PropertyWatch:
    """The names of the properties a window changes while the watch runs (xev, its output
    written to a file: through a pipe nobody reads meanwhile it would stop at 64 KiB)."""

    _EVENT = re.compile(r"atom 0x[0-9a-f]+ \(([^)]*)\)")

    def __init__(self, desktop, window, log_path):
        self._log_path = log_path
        with open(log_path, "w") as log:
            self._process = subprocess.Popen(["xev", "-id", str(window), "-event", "property"],
                                             env=desktop.env, stdout=log, stderr=subprocess.DEVNULL)
        time.sleep(0.3)  # xev has selected the window's events

    def stop(self):
        """{property name: number of changes} seen."""
        end_process(self._process)
        with open(self._log_path) as log:
            return collections.Counter(match.group(1) for match in map(self._EVENT.search, log) if match)


class XServer:
    """A virtual screen of 1280x1024 on a display number of its own.

    The number is chosen away from the low ones that other programs on a shared machine take
    by default; -displayfd tells when the server is ready (or that the number was taken).
    """

    FIRST_CANDIDATE = 400

    def __init__(self, log_path):
        self._log = open(log_path, "wb")
        first = self.FIRST_CANDIDATE + os.getpid() % 400
        for number in range(first, first + 20):
            if os.path.exists("/tmp/.X%d-lock" % number):
                continue
            self.process = self._start(number)
            if self.process is not None:
                self.display = ":%d" % number
                return
        self._log.close()
        raise RuntimeError("Xvfb could not start on any display from :%d (see %s)" % (first, log_path))

    def _start(self, number):
        read_end, write_end = os.pipe()
        # -r: no key repeat. xdotool presses and releases each key it types; on a busy machine
        # the release can come later than the repeat delay, and the server would type the
        # character again (measured: a key held 1.5 s gives 23 presses) into the address box.
        process = subprocess.Popen(
            ["Xvfb", ":%d" % number, "-displayfd", str(write_end), "-screen", "0",
             "%dx%dx24" % (SCREEN_WIDTH, SCREEN_HEIGHT), "-nolisten", "tcp", "-r"],
            pass_fds=(write_end,), stdout=self._log, stderr=subprocess.STDOUT)
        os.close(write_end)
        reported = b""
        deadline = time.monotonic() + 15
        try:
            while not reported.endswith(b"\n"):
                remaining = deadline - time.monotonic()
                if remaining <= 0 or not select.select([read_end], [], [], remaining)[0]:
                    break
                chunk = os.read(read_end, 16)
                if not chunk:
                    break  # ended: the number was taken after all
                reported += chunk
        finally:
            os.close(read_end)
        if reported.strip() == str(number).encode():
            return process
        end_process(process)
        return None

    def close(self):
        end_process(self.process)
        self._log.close()


class Desktop:
    """The user at the virtual screen: xdotool for mouse and keys, ImageMagick for pictures."""

    def __init__(self, display):
        self.env = dict(os.environ, DISPLAY=display)

    def _run(self, *args, check=True):
        result = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=20)
        if check and result.returncode != 0:
            raise RuntimeError("%s failed: %s" % (" ".join(args), result.stderr.strip()))
        return result

    def find_windows(self, name_pattern):
        result = self._run("xdotool", "search", "--onlyvisible", "--name", name_pattern, check=False)
        return [int(line) for line in result.stdout.split()]

    def wait_for_window(self, name_pattern, timeout):
        found = wait_until(lambda: self.find_windows(name_pattern), timeout, interval=0.1)
        if not found:
            raise AssertionError("no visible window named /%s/ within %g s" % (name_pattern, timeout))
        return found[0]

    def geometry(self, window):
        """(x, y, width, height) of a top-level window on the screen."""
        shell = self._run("xdotool", "getwindowgeometry", "--shell", str(window)).stdout
        values = dict(line.split("=", 1) for line in shell.split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def window_name(self, window):
        return self._run("xdotool", "getwindowname", str(window)).stdout.rstrip("\n")

    def click(self, x, y):
        self._run("xdotool", "mousemove", str(x), str(y), "sleep", "0.2", "click", "1")
        self.wait_for_the_click_to_arrive()

    def double_click(self, x, y):
        # 80 ms between the clicks: well inside the double-click time, as a user's hand.
        self._run("xdotool", "mousemove", str(x), str(y), "sleep", "0.3",
                  "click", "--repeat", "2", "--delay", "80", "1")
        self.wait_for_the_click_to_arrive()

    def wait_for_the_click_to_arrive(self):
        """A window manager takes every click on a window first and lets it go on to the window
        once it has handled it (focus, raise), holding the pointer meanwhile; keys are not held.
        On a busy machine keys typed right after a click reached the box that had the focus
        before it. So a click returns once nobody holds the pointer any more (a window that
        grabs it for longer, a menu, only makes this wait its while)."""
        wait_until(self.pointer_is_free, timeout=2, interval=0.02)

    def pointer_is_free(self):
        """Whether no client holds the pointer: a grab of it on the root, let go at once,
        succeeds only then."""
        x11 = _libx11()
        display = x11.XOpenDisplay(self.env["DISPLAY"].encode())
        if not display:
            return True  # no display any more: nothing holds anything
        try:
            status = x11.XGrabPointer(display, x11.XDefaultRootWindow(display), False, 0,
                                      _GRAB_MODE_ASYNC, _GRAB_MODE_ASYNC, 0, 0, _CURRENT_TIME)
            if status == _GRAB_SUCCESS:
                x11.XUngrabPointer(display, _CURRENT_TIME)
            x11.XSync(display, False)
            return status == _GRAB_SUCCESS
        finally:
            x11.XCloseDisplay(display)

    def key(self, *keys):
        self._run("xdotool", "key", *keys)

    def focus(self, window):
        self._run("xdotool", "windowfocus", "--sync", str(window))

    def keys_reach(self, x, y):
        """Whether keys typed now reach the window at (x, y): the server's input focus is in a
        top-level window there, or follows the pointer (no window manager: PointerRoot, which
        xdotool reports as window 1)."""
        result = self._run("xdotool", "getwindowfocus", check=False)
        if "focused window of 1." in result.stderr:
            return True
        focus = result.stdout.split()[-1] if result.stdout.split() else ""
        if not focus.isdigit():
            return False
        area = self.window_area(focus)
        if area is None:
            return False
        left, top, width, height = area
        return left <= x < left + width and top <= y < top + height

    def window_area(self, window):
        """(left, top, width, height) of a window's own area on the screen, from xwininfo
        (under a reparenting window manager xdotool counts the frame twice); None when the
        window is gone."""
        info = self._run("xwininfo", "-id", str(window), check=False).stdout
        values = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
        try:
            return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                    int(values["Width"]), int(values["Height"]))
        except (KeyError, ValueError):
            return None

    def replace_text(self, x, y, text):
        """Clicks into the edit box at (x, y) and replaces its whole text. The keys wait until
        they reach that window: a window manager gives a new window the focus on the click, and
        on a busy machine Ctrl+A sent before that was lost, the text then added to the old one."""
        self.click(x, y)
        if not wait_until(lambda: self.keys_reach(x, y), timeout=5, interval=0.05):
            raise AssertionError("the keyboard focus did not come to the window at (%d, %d)" % (x, y))
        self.key("ctrl+a")
        if text:
            self._run("xdotool", "type", "--delay", "20", text)
        else:
            self.key("BackSpace")

    def screenshot(self, path):
        self._run("import", "-window", "root", path)
        return path

    @staticmethod
    def pixel(path, x, y):
        """(r, g, b) of one pixel of a picture file."""
        raw = subprocess.run(
            ["convert", path, "-crop", "1x1+%d+%d" % (x, y), "+repage", "-depth", "8", "rgb:-"],
            capture_output=True, check=True, timeout=20).stdout
        return tuple(raw[:3])


def colour_close(actual, expected, tolerance=6):
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))


class ProgramUnderTest:
    """A program on the virtual screen, its output kept in the artifacts folder."""

    def __init__(self, command, desktop, log_path):
        self._log = open(log_path, "wb")
        self.log_path = log_path
        # Its own process group: the web and network processes it starts end with it.
        self.process = subprocess.Popen(command, env=desktop.env, stdout=self._log,
                                        stderr=subprocess.STDOUT, start_new_session=True)

    def exit_code(self, timeout):
        """The exit code once the program has ended, or None if it still runs after timeout."""
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def output(self):
        self._log.flush()
        with open(self.log_path, "rb") as log:
            return log.read().decode(errors="replace")

    def close(self):
        end_process(self.process, group=True)
        self._log.close()


class ScreenTestCase(unittest.TestCase):
    """A fresh X server and page server for every test."""

    def setUp(self):
        os.makedirs(OPTIONS.artifacts, exist_ok=True)
        self.x_server = XServer(self.artifact("xvfb.log"))
        self.addCleanup(self.x_server.close)
        # The test page at PAGE_PATH; each request for it is noted (pages.arrivals).
        self.pages = page_server.PageServer({PAGE_PATH: lambda _path: page_server.Response(PAGE_HTML)})
        self.addCleanup(self.pages.close)
        self.desktop = Desktop(self.x_server.display)

    def artifact(self, name):
        return os.path.join(OPTIONS.artifacts, "%s.%s" % (self.id().split(".")[-1], name))

    def start(self, command, log_name="program.log"):
        program = ProgramUnderTest(command, self.desktop, self.artifact(log_name))
        self.addCleanup(program.close)
        return program

    def start_pelmora(self):
        """Starts pelmora and returns it with its main window's screen position."""
        program = self.start([OPTIONS.pelmora])
        window = self.desktop.wait_for_window("^Pelmora$", timeout=20)
        left, top, width, height = self.desktop.geometry(window)
        self.assertEqual((width, height), MAIN_WINDOW_SIZE)
        # Centred on the screen.
        self.assertLessEqual(abs(left - (SCREEN_WIDTH - width) // 2), 1)
        self.assertLessEqual(abs(top - (SCREEN_HEIGHT - height) // 2), 1)
        return program, window, (left, top)

    @staticmethod
    def on_screen(origin, point):
        return origin[0] + point[0], origin[1] + point[1]

    def close_with_escape(self, program, window):
        self.desktop.focus(window)
        self.desktop.key("Escape")
        code = program.exit_code(timeout=10 * BUSY_MACHINE_ALLOWANCE)
        self.assertIsNotNone(code, "pelmora still runs 10 s after Esc")
        self.assertEqual(code, 0, program.output())


def run_tests():
    """Reads the test's command line, then runs its test cases; exits with their outcome."""
    global OPTIONS
    parser = argparse.ArgumentParser()
    parser.add_argument("--pelmora", required=True, help="the program under test")
    parser.add_argument("--failing-start", help="the program assembled with failing start-up data")
    parser.add_argument("--artifacts", required=True, help="folder for screenshots and logs")
    OPTIONS, rest = parser.parse_known_args()
    OPTIONS.artifacts = os.path.abspath(OPTIONS.artifacts)
    unittest.main(module="__main__", argv=[sys.argv[0]] + rest, verbosity=2)

