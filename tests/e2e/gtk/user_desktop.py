"""A desktop as users have it, for the tests of the Linux program against real pages: a window
manager (openbox), a throw-away home folder with its own download folder, and the pages the
tests serve (page_server.py answers each path as a test wants: attachments, pop-ups, dialogs,
storage).

The program runs with HOME pointing at the throw-away folder and no XDG_* folder variables of
its own, so everything it or its toolkit would keep for the user lands in that folder and
nowhere else; openbox gets a home folder of its own, so what it writes is not taken for the
program's.
"""

import os
import shutil
import subprocess
import tempfile
import time

import e2e_support as e2e

# The XDG folder variables of the machine that runs the tests: none may reach the program.
XDG_FOLDER_VARIABLES = ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                        "XDG_DOWNLOAD_DIR")


def html(title, body="", script="", colour=None):
    style = ("<style>html,body{margin:0;height:100%%;background:#%02x%02x%02x}</style>" % colour
             if colour else "")
    return ("<!DOCTYPE html><html><head><meta charset='utf-8'><title>%s</title>%s</head>"
            "<body>%s<script>%s</script></body></html>" % (title, style, body, script))


class ThrowAwayHome:
    """A home folder made for one test and removed after it; with download_folder the user's
    XDG download folder is set to HOME/Downloads (as desktops set it), else none is set."""

    def __init__(self, download_folder):
        self.path = tempfile.mkdtemp(prefix="pelmora-home-")
        self.downloads = os.path.join(self.path, "Downloads") if download_folder else None
        if self.downloads:
            os.makedirs(self.downloads)
            os.makedirs(os.path.join(self.path, ".config"))
            with open(os.path.join(self.path, ".config", "user-dirs.dirs"), "w") as dirs:
                dirs.write('XDG_DOWNLOAD_DIR="$HOME/Downloads"\n')

    def environment(self, base):
        env = {k: v for k, v in base.items() if k not in XDG_FOLDER_VARIABLES}
        env["HOME"] = self.path
        return env

    def files(self):
        """Every file and folder under the home folder, as paths relative to it."""
        found = []
        for root, folders, names in os.walk(self.path):
            for name in folders + names:
                found.append(os.path.relpath(os.path.join(root, name), self.path))
        return sorted(found)

    def user_files(self):
        """The user's own files: those outside the hidden folders at the top of the home folder
        (.cache, .config, .local), where the toolkit keeps its own (see nothing_kept_test)."""
        return [path for path in self.files() if not path.startswith(".")]

    def close(self):
        shutil.rmtree(self.path, ignore_errors=True)


class UserDesktopTestCase(e2e.ScreenTestCase):
    """A virtual screen with openbox, and the program started in a throw-away home folder."""

    DOWNLOAD_FOLDER = True

    def setUp(self):
        super().setUp()
        self.wm_home = ThrowAwayHome(download_folder=False)
        self.addCleanup(self.wm_home.close)
        self.window_manager = self.start_window_manager()
        self.home = ThrowAwayHome(self.DOWNLOAD_FOLDER)
        self.addCleanup(self.home.close)

    def start_window_manager(self):
        env = self.wm_home.environment(self.desktop.env)
        log = open(self.artifact("openbox.log"), "wb")
        self.addCleanup(log.close)
        # On a busy machine the new X server may not take connections at the first try.
        for _ in range(3):
            process = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=log,
                                       stderr=subprocess.STDOUT, start_new_session=True)
            self.addCleanup(e2e.end_process, process)
            ready = e2e.wait_until(lambda: process.poll() is not None or
                                   "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.desktop._run(
                                       "xprop", "-root", "_NET_SUPPORTING_WM_CHECK",
                                       check=False).stdout, timeout=10)
            if ready and process.poll() is None:
                return process
            time.sleep(0.5)
        self.fail("openbox did not start (see %s)" % self.artifact("openbox.log"))

    def start_program(self, extra_env=None, log_name="program.log"):
        """Starts pelmora in the throw-away home; returns it, its main window and the screen
        position of the window's client area (taken from xwininfo: under a window manager
        xdotool counts the frame twice)."""
        env = self.home.environment(self.desktop.env)
        env.update(extra_env or {})
        log_path = self.artifact(log_name)
        log = open(log_path, "wb")
        process = subprocess.Popen([e2e.OPTIONS.pelmora], env=env, stdout=log,
                                   stderr=subprocess.STDOUT, start_new_session=True)
        program = ProgramInHome(process, log, log_path)
        self.addCleanup(program.close)
        window = self.desktop.wait_for_window("^Pelmora$", timeout=20)
        return program, window, self.client_origin(window)

    def client_origin(self, window):
        area = self.desktop.window_area(window)
        self.assertIsNotNone(area, "window %s is gone" % window)
        return area[:2]

    def program_windows(self, program):
        """The visible top-level windows the program shows, by their X ids. xdotool's search
        gives up on a window that goes while it looks (a pop-up closing) and then lists none:
        while the program runs its main window is there, so an empty list is asked again."""
        for _ in range(10):
            result = self.desktop._run("xdotool", "search", "--onlyvisible", "--pid",
                                       str(program.process.pid), check=False)
            found = [int(line) for line in result.stdout.split()]
            if found or program.process.poll() is not None:
                break
            time.sleep(0.1)
        return found

    def type_into(self, origin, box, text):
        self.desktop.replace_text(*self.on_screen(origin, box), text)

    def click_start(self, origin):
        self.desktop.click(*self.on_screen(origin, e2e.START_BUTTON))

    def end_with_escape(self, program, window):
        self.desktop._run("xdotool", "windowactivate", "--sync", str(window), check=False)
        self.desktop.focus(window)
        self.desktop.key("Escape")
        code = program.exit_code(timeout=10 * e2e.BUSY_MACHINE_ALLOWANCE)
        self.assertEqual(code, 0, program.output())


class ProgramInHome(e2e.ProgramUnderTest):
    def __init__(self, process, log, log_path):  # pylint: disable=super-init-not-called
        self.process, self._log, self.log_path = process, log, log_path
