"""Monkey: random clicks, double clicks, keys, typing, mouse moves, minimising and restoring at
the real window for N minutes, against a local server whose page is drawn at random, load by
load, from the soak's hostile kinds (named and self-closing pop-ups, endless alerts, redirects
by HTTP and by script, a redirect to a refused port, a dropped connection, a plain page).

It checks what a user relies on however they use the window:
  * the program ends only by its own close: it still runs at every sample, and Esc at the
    end ends it with exit code 0;
  * no window is left but the program's own: a page's pop-up may stand only after a click
    into the page, and after the end no window of the program remains;
  * memory stays bounded: the program's private memory (and the PSS of its processes, the
    soak's measure) sampled every 30 s; the last sample may not exceed twice the first one
    after the first minute;
  * the soak's stop check holds at the end: reloading at 0.5 s (the page must be loaded at
    least twice in 3 s), a click on 停止 puts the title back and no reload arrives afterwards.

It prints its seed; the same seed replays the same actions (what the pages and the timing do
in between is the world's own). The Linux program, or the Windows exe under Wine (32-bit for
the i686 build, 64-bit for the x86_64 one) on a prefix of its own whose windows openbox frames:

  python3 bench/desktop/monkey.py --pelmora build/linux/refresher/pelmora [--minutes 10] [--seed N]
  python3 bench/desktop/monkey.py --exe build/windows/refresher/pelmora.exe --wine-arch 32 \\
      [--wine-home build/bench-artifacts/monkey-wine] [--minutes 10] [--seed N]

Exit code 0 when every check held, 1 when one did not (each is printed as it happens).
"""

import argparse
import os
import random
import subprocess
import sys
import time

import bench_support as bench
import soak

SAMPLE_EVERY_S = 30.0
WARM_UP_S = 60.0
STOP_CHECK_INTERVAL = "0.5"
# A pop-up counts as the user's when a click into the page came this shortly before it showed.
POP_UP_AFTER_CLICK_S = 5.0

E2E = bench.e2e
# Where a hand lands: the controls' centres (the same on both programs), the page, the
# window's background, and anywhere in the client area.
TARGETS = {
    "address box": E2E.ADDRESS_BOX,
    "interval box": E2E.INTERVAL_BOX,
    "start button": E2E.START_BUTTON,
    "stop button": E2E.STOP_BUTTON,
    "page": E2E.INSIDE_PAGE_VIEW,
    "background": E2E.BELOW_PAGE_VIEW,
}
# Keys a user presses without meaning to end the program (Esc, Alt+F4 and the close button
# are the monkey's own close, at the end).
KEYS = ["Tab", "shift+Tab", "space", "Return", "Left", "Right", "Up", "Down", "Home", "End",
        "BackSpace", "Delete", "ctrl+a", "ctrl+c", "ctrl+v", "F5", "a", "1", "period", "minus"]
INTERVALS = ["0.01", "0.05", "0.3", "0.5", "1", "2", "0", "-1", "abc", "", "1e16", "0.57",
             "\uff11\uff0e\uff15", "2147483.648", " 3", "4294967.297"]
JUNK = ["http://", "about:blank", "", "   ", "\u7f51\u5740", "javascript:alert(1)",
        "http://127.0.0.1:1/", "x" * 300, "file:///etc/hostname", "%%%", "http://[::1"]


class RandomHostilePages(soak.HostilePages):
    """The soak's hostile page at /soak, its kind drawn at random for every load."""

    def __init__(self, refused_port, seed):
        super().__init__(refused_port)
        chooser = random.Random(seed)
        self._kinds = iter(lambda: chooser.choice(self.KINDS), None)


class WineProgram:
    """The Windows exe under Wine on a prefix of the monkey's own: openbox frames its windows
    (Managed=Y), at 96 dpi, so that clicks, keys and minimising reach it as on a desktop."""

    def __init__(self, options, desktop):
        self.tools = os.path.abspath(options.wine_tools)
        self.arch = str(options.wine_arch)
        self.env = dict(desktop.env, PELMORA_WINE_HOME=os.path.abspath(options.wine_home))
        self.exe = os.path.abspath(options.exe)

    def _script(self, body):
        # The home is named in the command itself: the program is started with the desktop's
        # environment, which must not send it to the shared prefixes.
        common = os.path.join(self.tools, "common.sh")
        return ["bash", "-c", 'export PELMORA_WINE_HOME="%s" && . "%s" && pelmora_wine_env %s && %s' % (
            self.env["PELMORA_WINE_HOME"], common, self.arch, body)]

    def prepare(self, log_path):
        with open(log_path, "ab") as log:
            if subprocess.run([os.path.join(self.tools, "prefix"), self.arch], env=self.env, stdout=log,
                              stderr=subprocess.STDOUT, timeout=300).returncode != 0:
                raise bench.BenchError("tools/wine/prefix %s failed (see %s)" % (self.arch, log_path))
            for key, name, kind, value in ((r"HKCU\Software\Wine\X11 Driver", "Managed", "REG_SZ", "Y"),
                                           (r"HKCU\Control Panel\Desktop", "LogPixels", "REG_DWORD", "96")):
                subprocess.run(self._script('exec "$WINELOADER" reg.exe add "$0" /v "$1" /t "$2" /d "$3" /f')
                               + [key, name, kind, value], env=self.env, stdout=log,
                               stderr=subprocess.STDOUT, timeout=120, check=True)

    def command(self):
        # exec keeps the process id: the id the monkey holds is the program's loader.
        return self._script('exec "$WINELOADER" "$0"') + [self.exe]

    def end_server(self):
        """Ends the prefix's server and its helpers, which would otherwise stay a while."""
        subprocess.run(self._script('exec "$WINESERVER" -k'), env=self.env, check=False, timeout=60)


# Wine's own frame around a window it draws itself: the border, and the border with the title
# bar on top (Wine 8's default metrics, as the Wine end-to-end test measured them).
WINE_FRAME_LEFT, WINE_FRAME_TOP = 3, 22


def client_origin(desktop, window):
    """Where the window's client area starts on the screen. Under a reparenting window manager
    xwininfo's absolute corner is the client's; a window the manager does not frame (Wine draws
    the frame itself and keeps the window to itself: override-redirect) has its client area
    inside Wine's frame."""
    info = desktop._run("xwininfo", "-id", str(window)).stdout
    fields = {}
    for line in info.splitlines():
        name, _, value = line.strip().partition(":")
        fields[name] = value.strip()
    x, y = int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"])
    if fields.get("Override Redirect State") == "yes":
        return x + WINE_FRAME_LEFT, y + WINE_FRAME_TOP
    return x, y


def click(desktop, window, point, count=1):
    """A click (or a double click, 80 ms apart, as a hand does it) at a point of the client area."""
    x, y = client_origin(desktop, window)
    command = ["xdotool", "mousemove", str(x + point[0]), str(y + point[1]), "sleep", "0.2", "click"]
    if count == 2:
        command += ["--repeat", "2", "--delay", "80"]
    desktop._run(*command, "1", check=False)
    desktop.wait_for_the_click_to_arrive()


def replace_text(desktop, window, box, text):
    """Clicks into a box and types its new text over the whole old one: End, Shift+Home and
    Backspace work in both programs' edit boxes (Ctrl+A selects nothing in Wine's)."""
    click(desktop, window, box)
    desktop._run("xdotool", "key", "--delay", "30", "End", "shift+Home", "BackSpace", check=False)
    if text:
        desktop._run("xdotool", "type", "--delay", "15", text, check=False)


class Monkey:
    def __init__(self, seed, pelmora, desktop, pages):
        self.random = random.Random(seed)
        self.pelmora = pelmora
        self.desktop = desktop
        self.pages = pages
        self.page_clicks = []  # when the hand clicked into the page
        self.actions = {}
        self.minimised = False

    def _point(self, name):
        if name == "anywhere":
            return self.random.randrange(0, 600), self.random.randrange(0, 355)
        x, y = TARGETS[name]
        return x + self.random.randrange(-8, 9), y + self.random.randrange(-6, 7)

    def _target(self):
        return self.random.choice(list(TARGETS) + ["anywhere", "start button", "stop button"])

    def _note(self, action):
        self.actions[action] = self.actions.get(action, 0) + 1

    def act(self):
        """One action of the hand; returns its name."""
        window = self.pelmora.window
        choice = self.random.random()
        if self.minimised and choice < 0.7:
            self.desktop._run("xdotool", "windowactivate", "--sync", str(window), check=False)
            self.minimised = False
            return "restore"
        if choice < 0.25:
            target = self._target()
            if target in ("page", "anywhere"):
                self.page_clicks.append(time.monotonic())
            click(self.desktop, window, self._point(target))
            return "click " + target
        if choice < 0.40:
            target = self.random.choice(["start button", "start button", "stop button", "page", "address box"])
            if target == "page":
                self.page_clicks.append(time.monotonic())
            click(self.desktop, window, self._point(target), count=2)
            return "double click " + target
        if choice < 0.58:
            keys = [self.random.choice(KEYS) for _ in range(self.random.randrange(1, 4))]
            self.desktop._run("xdotool", "key", "--delay", "40", *keys, check=False)
            return "keys " + " ".join(keys)
        if choice < 0.76:
            box = self.random.choice(["address box", "interval box"])
            if box == "interval box":
                text = self.random.choice(INTERVALS)
            elif self.random.random() < 0.7:
                text = self.pages.address(self.random.choice(["/soak", "/soak", "/soak/hop", "/soak/pop-up"]))
            else:
                text = self.random.choice(JUNK)
            replace_text(self.desktop, window, TARGETS[box], text)
            return "type %r into %s" % (text, box)
        if choice < 0.90:
            x, y = self._point("anywhere")
            left, top = client_origin(self.desktop, window)
            self.desktop._run("xdotool", "mousemove", str(left + x), str(top + y), check=False)
            return "move"
        if choice < 0.95:
            self.desktop._run("xdotool", "windowminimize", "--sync", str(window), check=False)
            self.minimised = True
            return "minimise"
        return "wait"

    def pause(self):
        time.sleep(self.random.choice([0.05, 0.2, 0.5, 1.0, 2.0]))


def check_stop(desktop, window, pages):
    """The soak's stop check with the monkey's own hands: clicks 停止, then the seconds until the
    caption is the title again, and the loads of /soak that arrived in the quiet time after it
    (a load under way at the click may still arrive in the first second; none may after)."""
    clicked = time.monotonic()
    click(desktop, window, E2E.STOP_BUTTON)
    plain = bench.wait_until(lambda: desktop.window_name(window) == "Pelmora", timeout=10, interval=0.02)
    caption_after = time.monotonic() - clicked - 0.2  # the click waits 0.2 s after the move
    time.sleep(1.0)
    quiet_from = time.monotonic()
    time.sleep(soak.STOP_QUIET_S)
    late = [t - clicked for t in pages.arrivals("/soak", since=quiet_from)]
    return bool(plain), caption_after, late


def window_state(desktop, window):
    """What the window manager says of the window (_NET_WM_STATE: hidden, shaded, maximised...)."""
    return desktop._run("xprop", "-id", str(window), "_NET_WM_STATE", check=False).stdout.strip()


def visible_windows(desktop):
    """(id, name, x, y, width, height) of every visible window, for the record of a run."""
    found = []
    for window in desktop.find_windows("."):
        try:
            found.append((window, desktop.window_name(window)) + desktop.geometry(window))
        except RuntimeError:
            pass  # gone meanwhile
    return found


def windows_not_opened_by_the_user(desktop, main_window, page_clicks, shown_since):
    """Visible windows other than the main one that appeared with no click into the page
    shortly before: the program's pop-ups may come only from the user's own clicks."""
    strangers = []
    for window in desktop.find_windows("."):
        if window == main_window:
            continue
        first_seen = shown_since.setdefault(window, time.monotonic())
        if not any(first_seen - POP_UP_AFTER_CLICK_S <= click <= first_seen for click in page_clicks):
            strangers.append((window, desktop.window_name(window) if window else ""))
    return strangers


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--pelmora", help="the Linux program, e.g. build/linux/refresher/pelmora")
    parser.add_argument("--artifacts", default="build/bench-artifacts", help="folder for the logs")
    parser.add_argument("--exe", help="the Windows program, run under Wine instead of --pelmora")
    parser.add_argument("--wine-arch", type=int, choices=(32, 64), default=32)
    parser.add_argument("--wine-tools", default=os.path.join(bench.REPO, "tools", "wine"))
    parser.add_argument("--wine-home", default="build/bench-artifacts/monkey-wine",
                        help="the monkey's own Wine prefixes (their settings are changed)")
    parser.add_argument("--minutes", type=float, default=10.0)
    parser.add_argument("--seed", type=int, help="replays a run; a new one is drawn by default")
    options = bench.begin(parser)
    if bool(options.pelmora) == bool(options.exe):
        parser.error("give either --pelmora (Linux) or --exe (Windows under Wine)")
    seed = options.seed if options.seed is not None else random.SystemRandom().randrange(2 ** 32)
    program_name = "Windows exe under %d-bit Wine" % options.wine_arch if options.exe else "Linux program"
    print("seed: %d (replay with --seed %d); %s; %g minutes" % (seed, seed, program_name, options.minutes), flush=True)

    hostile = RandomHostilePages(bench.closed_port(), seed)
    tag = "monkey-wine" if options.exe else "monkey"
    x_server = bench.XServer(os.path.join(options.artifacts, tag + "-xvfb.log"))
    desktop = bench.Desktop(x_server.display)
    window_manager = bench.start_window_manager(desktop, os.path.join(options.artifacts, tag + "-openbox.log"))
    pages = bench.serve_pages(hostile.routes())
    failures = []
    samples, strangers_seen = [], []

    def fail(message):
        failures.append(message)
        print("FINDING: " + message, flush=True)

    pelmora = None
    monkey = None
    exit_code = None
    stop = None
    try:
        if options.exe:
            wine = WineProgram(options, desktop)
            wine.prepare(os.path.join(options.artifacts, tag + "-prefix.log"))
            command = wine.command()
        else:
            command = [options.pelmora]
        pelmora = bench.Pelmora(command, desktop, os.path.join(options.artifacts, tag + "-pelmora.log"))
        pelmora.wait_for_window(timeout=60)
        time.sleep(0.5)
        monkey = Monkey(seed, pelmora, desktop, pages)
        actions_log = open(os.path.join(options.artifacts, tag + "-actions.log"), "w", buffering=1)
        shown_since = {}
        began = time.monotonic()
        end = began + options.minutes * 60
        next_sample = began
        while time.monotonic() < end:
            if not pelmora.program.running():
                fail("the program ended by itself after %.0f s with exit code %s" % (
                    time.monotonic() - began, pelmora.program.process.returncode))
                break
            action = monkey.act()
            monkey._note("type into " + action.rsplit(" into ", 1)[1] if action.startswith("type ")
                         else "keys" if action.startswith("keys ") else action)
            actions_log.write("%8.2f %s\n" % (time.monotonic() - began, action))
            monkey.pause()
            now = time.monotonic()
            if now >= next_sample:
                next_sample = now + SAMPLE_EVERY_S
                memory = bench.memory_of(pelmora.program.pid)
                private = (bench.private_kib(pelmora.program.pid) or 0) / 1024.0
                strangers = windows_not_opened_by_the_user(desktop, pelmora.window, monkey.page_clicks, shown_since)
                if strangers:
                    strangers_seen.append((now - began, strangers))
                    fail("windows the user did not open at %.0f s: %s" % (now - began, strangers))
                samples.append((now - began, bench.total_pss_mib(memory), private, len(memory),
                                len(desktop.find_windows("."))))
                print("%5.0f s: PSS %6.1f MiB in %d processes, program private %6.1f MiB, %d visible windows, "
                      "%d loads of /soak so far, %d requests in all" % (
                          now - began, samples[-1][1], samples[-1][3], private, samples[-1][4],
                          pages.count("/soak"), pages.count_all()), flush=True)
                actions_log.write("%8.2f sample: windows %s, main window %s\n" % (
                    now - began, visible_windows(desktop), window_state(desktop, pelmora.window)))

        if pelmora.program.running():
            # The soak's stop check, from a known state: the window restored, reloading at 0.5 s.
            desktop._run("xdotool", "windowactivate", "--sync", str(pelmora.window), check=False)
            time.sleep(0.5)
            replace_text(desktop, pelmora.window, E2E.ADDRESS_BOX, pages.address("/soak"))
            replace_text(desktop, pelmora.window, E2E.INTERVAL_BOX, STOP_CHECK_INTERVAL)
            click(desktop, pelmora.window, E2E.START_BUTTON, count=2)
            time.sleep(3)
            reloading = len(pages.arrivals("/soak", since=time.monotonic() - 3))
            print("before the stop check: %d loads of /soak in the last 3 s" % reloading, flush=True)
            # Six at 0.5 s; fewer on a busy machine, but none means the program no longer
            # loads at all, and the stop check below would hold for nothing.
            if reloading < 2:
                fail("reloading at %s s, %d loads of /soak in 3 s: the program no longer loads "
                     "pages (last request at the server %.0f s before); windows %s; screenshot %s" % (
                         STOP_CHECK_INTERVAL, reloading, time.monotonic() - pages.last_arrival(),
                         visible_windows(desktop), desktop.screenshot(
                             os.path.join(options.artifacts, tag + "-not-loading.png"))))
            stop = check_stop(desktop, pelmora.window, pages)
            print("stop check: caption back %s after %.2f s, %d reloads after it%s" % (
                "yes" if stop[0] else "NO", stop[1], len(stop[2]),
                " (%s s after the click)" % ", ".join("%.2f" % t for t in stop[2]) if stop[2] else ""),
                flush=True)
            if not stop[0]:
                fail("after 停止 the caption is not the title: %r; windows %s; main window %s; screenshot %s" % (
                    pelmora.caption(), visible_windows(desktop), window_state(desktop, pelmora.window),
                    desktop.screenshot(os.path.join(options.artifacts, tag + "-stop-check.png"))))
            if stop[2]:
                fail("%d reloads arrived after 停止; the program said: %s" % (
                    len(stop[2]), pelmora.program.output().strip() or "nothing"))
            desktop.focus(pelmora.window)
            desktop.key("Escape")
            exit_code = pelmora.program.exit_code(timeout=20)
            if exit_code != 0:
                fail("Esc ended the program with exit code %s (0 expected)" % exit_code)
            time.sleep(1)
            left = desktop.find_windows(".")
            if left:
                fail("windows left after the program ended: %s" % [(w, desktop.window_name(w)) for w in left])
    finally:
        if pelmora is not None:
            pelmora.close()
        if monkey is not None:
            actions_log.close()
        pages.close()
        bench.end_process(window_manager)
        x_server.close()

    actions = sorted(monkey.actions.items()) if monkey else []
    print("\nseed %d; actions: %s" % (seed, ", ".join("%s %d" % kv for kv in actions)))
    print("served: %s" % ", ".join("%s %d" % kv for kv in sorted(hostile.served.items())))
    if samples:
        settled = [s for s in samples if s[0] >= WARM_UP_S] or samples
        bench.print_table(
            ["figure", "first sample", "last sample", "min", "max"],
            [["total PSS", "%.1f MiB" % samples[0][1], "%.1f MiB" % samples[-1][1],
              "%.1f MiB" % min(s[1] for s in samples), "%.1f MiB" % max(s[1] for s in samples)],
             ["program's private memory", "%.1f MiB" % samples[0][2], "%.1f MiB" % samples[-1][2],
              "%.1f MiB" % min(s[2] for s in samples), "%.1f MiB" % max(s[2] for s in samples)],
             ["processes", samples[0][3], samples[-1][3], min(s[3] for s in samples), max(s[3] for s in samples)],
             ["visible windows", samples[0][4], samples[-1][4], min(s[4] for s in samples), max(s[4] for s in samples)]])
        if settled[-1][2] > 2 * settled[0][2]:
            fail("the program's private memory grew from %.1f to %.1f MiB" % (settled[0][2], settled[-1][2]))
    print("exit code after Esc: %s" % exit_code)
    print("findings: %d" % len(failures))
    for finding in failures:
        print("  " + finding)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
