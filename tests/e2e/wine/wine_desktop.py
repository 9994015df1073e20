"""What the Wine desktop tests share: a private Xvfb display, a window manager on it, the
project's Wine environment for a given architecture and prefix folder, and looking at windows
from outside (xdotool, xwininfo, screenshots).

Every process started here is kept in a Processes object and ended by its own id."""

import os
import re
import shutil
import signal
import subprocess
import time

SKIP = 125


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Processes:
    """The processes this run started, each ended by its own id at the end."""

    def __init__(self):
        self.started = []

    def start(self, arguments, **options):
        process = subprocess.Popen(arguments, **options)
        self.started.append(process)
        return process

    def end_all(self):
        for process in reversed(self.started):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


def missing_tools(*tools):
    return [tool for tool in tools if shutil.which(tool) is None]


def zh_locale_present():
    locales = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.lower()
    return "zh_cn.utf8" in locales


class Desktop:
    """A private X display (with openbox when asked) and the project's Wine environment.

    wine_home, when given, is the folder for this test's own prefixes (PELMORA_WINE_HOME):
    tests that change a prefix's settings never touch the shared ones."""

    def __init__(self, processes, wine_tools, arch, artifacts, wine_home=None):
        self.processes = processes
        self.wine_tools = wine_tools
        self.arch = arch
        self.artifacts = artifacts
        self.display = None
        self.env = dict(os.environ)
        if wine_home:
            self.env["PELMORA_WINE_HOME"] = wine_home

    # --- the display -------------------------------------------------------------------------

    def start_display(self, screen="1280x1024x24"):
        # Xvfb picks a free display itself and writes its number to the pipe. -r: no key
        # repeat, or a busy machine's late key release types a character twice.
        read_end, write_end = os.pipe()
        self.processes.start(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp",
             "-r"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end, "rb") as pipe:
            number = pipe.readline().strip()
        check(number.isdigit(), "Xvfb did not start")
        self.display = ":" + number.decode()
        self.env["DISPLAY"] = self.display

    def start_window_manager(self):
        self.processes.start(["openbox", "--sm-disable"], env=self.env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
        # openbox owns the screen once it holds the WM_S0 selection: wait for its check window.
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            root = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                  capture_output=True, text=True).stdout
            if "window id" in root:
                return
            time.sleep(0.1)
        raise Failure("openbox did not start")

    def xdotool(self, *arguments):
        result = subprocess.run(["xdotool", *map(str, arguments)], env=self.env, capture_output=True,
                                text=True, timeout=20)
        return result.stdout.strip()

    def screenshot(self, name):
        path = os.path.join(self.artifacts, name)
        subprocess.run(["import", "-display", self.display, "-window", "root", path], env=self.env,
                       capture_output=True, timeout=30)
        print(f"screenshot: {path}")
        return path

    def find_window(self, name, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = self.xdotool("search", "--onlyvisible", "--name", name).split()
            if found:
                return found[0]
            time.sleep(0.2)
        raise Failure(f"no visible window named {name!r} within {timeout} s")

    def client_area(self, window):
        """The X window's client area on the screen: left, top, width, height. Under a
        reparenting window manager only xwininfo's absolute corner is the client's."""
        info = subprocess.run(["xwininfo", "-id", str(window)], env=self.env, capture_output=True,
                              text=True, timeout=10).stdout
        values = {}
        for key, label in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"),
                           ("w", "Width"), ("h", "Height")):
            match = re.search(rf"^\s*{label}:\s*(-?\d+)", info, re.M)
            check(match is not None, f"xwininfo gave no {label} for window {window}")
            values[key] = int(match.group(1))
        return values["x"], values["y"], values["w"], values["h"]

    # --- Wine --------------------------------------------------------------------------------

    def wine_command(self, exe, *arguments, debug="-all"):
        # The project's Wine environment (prefix, loader, zh_CN.UTF-8 so the ANSI code page is
        # 936); exec keeps the process id, so the id we hold is the program's loader.
        common = os.path.join(self.wine_tools, "common.sh")
        script = (f'. "{common}" && pelmora_wine_env {self.arch} && export WINEDEBUG="$1" && '
                  'shift && exec "$WINELOADER" "$@"')
        return ["bash", "-c", script, "pelmora-wine", debug, exe, *arguments]

    def wine_value(self, name):
        common = os.path.join(self.wine_tools, "common.sh")
        script = f'. "{common}" && pelmora_wine_env {self.arch} && printf %s "${name}"'
        return subprocess.run(["bash", "-c", script], env=self.env, capture_output=True, text=True,
                              timeout=10).stdout

    def run_wine(self, exe, *arguments, timeout=60):
        return subprocess.run(self.wine_command(exe, *arguments), env=self.env,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=timeout)

    def prepare_prefix(self):
        """The project's prefix for this architecture under the chosen home, made on first use
        (tools/wine/prefix: Managed=N, Wine's fonts, a warm server). Its output goes to a file:
        the wineserver it may leave running would hold a pipe open for minutes."""
        prefix = self.wine_value("WINEPREFIX")
        check(prefix, "tools/wine/common.sh gave no Wine prefix")
        if not os.path.isfile(os.path.join(prefix, ".pelmora-ready")):
            log_path = os.path.join(self.artifacts, f"prefix-{self.arch}.log")
            with open(log_path, "wb") as log:
                result = subprocess.run([os.path.join(self.wine_tools, "prefix"), str(self.arch)],
                                        env=self.env, stdout=log, stderr=subprocess.STDOUT,
                                        timeout=240)
            check(result.returncode == 0, f"tools/wine/prefix {self.arch} failed (see {log_path})")
        return prefix

    def set_registry(self, key, name, value, kind="REG_SZ"):
        result = subprocess.run(self.wine_command("reg.exe", "add", key, "/v", name, "/t", kind,
                                                  "/d", str(value), "/f"),
                                env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                timeout=60)
        check(result.returncode == 0, f"could not set {key}\\{name} to {value}")

    def let_window_manager_frame_windows(self, managed):
        """Managed=Y: the window manager frames Wine's windows, as on a user's desktop;
        Managed=N: Wine draws the frames itself (the bare display of the other tests)."""
        self.set_registry(r"HKCU\Software\Wine\X11 Driver", "Managed", "Y" if managed else "N")

    def set_screen_dpi(self, dpi):
        # Read by every program Wine starts afterwards, as Windows' display scaling is.
        self.set_registry(r"HKCU\Control Panel\Desktop", "LogPixels", dpi, kind="REG_DWORD")
