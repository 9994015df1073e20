"""Pages that try to hold the program, as one table. Each row starts the program, lets the page
do its worst (on load, or from the user's click where only a click lets it), starts the reloads
and asserts the program's promise: the reloads go on, 停止 stops them and Esc ends the program
with exit code 0. The peak memory of the program's processes is sampled all along and printed
with the table; a response without end must leave it bounded.

Rows: a page that prints on load; a response without end, sent as fast as the machine allows
(and a new address still loads after it); a script that never returns; a fullscreen request
from the user's click (the window keeps its frame and place); a file chooser left open (it goes
with its page); a pop-up, opened by the user's click, looping in alerts.
"""

import os
import threading
import time

import e2e_support as e2e
import user_desktop as ud
from page_server import PageServer, Response

RELOAD_INTERVAL = "0.5"
# How long the program gives a page's process to take a navigation before ending it.
HELD_PAGE_GRACE_S = 1.0
RELOADS = 3
# The most the program's processes may take together (PSS, MiB), a response without end
# included. The program with its web and network processes takes about 250 MiB at rest; a
# response without end, shown while no navigation is asked for, grew them by about 300 MiB a
# second (6 GiB in 20 s) until the program's ceiling on its child processes' memory (1.5 GiB
# resident, process_memory_watch.h) came in; the bound leaves room for one look's overshoot.
PEAK_MEMORY_BOUND_MIB = 2048
# How long the user leaves the response without end on screen before typing a new address:
# long enough that, unbounded, it passes the bound several times over on an idle machine.
ENDLESS_PAGE_SHOWN_S = 8

CLICK_TARGET = "style='display:block;width:100vw;height:100vh;margin:0'"


def page(title, body="", script=""):
    return ud.html(title, body=body, script=script, colour=e2e.PAGE_COLOUR)


PAGES = {
    "/print": page("prints on load", script="window.print();"),
    "/hang": page("never returns", script="for (;;) {}"),
    "/fullscreen": page("fullscreen", body="<button id='b' %s>full</button>" % CLICK_TARGET,
                        script="document.getElementById('b').onclick = function () {"
                               " document.documentElement.requestFullscreen(); };"),
    "/upload": page("upload", body="<input type='file' %s>" % CLICK_TARGET),
    "/opener": page("opener", body="<a href='/alerts' target='_blank' %s>open</a>" % CLICK_TARGET),
    "/alerts": ud.html("alerts", script="for (var i = 0; ; ++i) alert('again ' + i);"),
    "/page": page("plain"),
}
ENDLESS_CHUNK = ("<div>%s</div>\n" % ("endless " * 60)).encode() * 16


def pss_kib(pid):
    try:
        with open("/proc/%d/smaps_rollup" % pid) as rollup:
            for line in rollup:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def group_members(group):
    return [pid for pid, _, _, pgrp in e2e.system_processes() if pgrp == group]


class PeakMemory:
    """Samples the summed PSS of the program's process group (the program, its web and network
    processes) every 0.2 s until stopped."""

    def __init__(self, group):
        self.peak_kib = 0
        self._group = group
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _run(self):
        while not self._stop.is_set():
            total = sum(pss_kib(pid) for pid in group_members(self._group))
            self.peak_kib = max(self.peak_kib, total)
            self._stop.wait(0.2)

    def stop(self):
        self._stop.set()
        self._thread.join()
        return self.peak_kib / 1024


class HostilePagesTest(ud.UserDesktopTestCase):
    DOWNLOAD_FOLDER = False

    def setUp(self):
        super().setUp()
        routes = {path: (lambda html: lambda _p, _h: Response(html))(html)
                  for path, html in PAGES.items()}
        routes["/endless"] = lambda _p, _h: Response(ENDLESS_CHUNK, endless=True)
        self.server = PageServer(routes, routes_take_headers=True)
        self.addCleanup(self.server.close)
        self.table = []

    # ---- what the user does at each row's page, once it is loaded ---------------------------

    def click_into_page(self, origin):
        time.sleep(1.0)  # the page drawn, its script ready
        self.desktop.click(*self.on_screen(origin, e2e.INSIDE_PAGE_VIEW))

    def window_place(self, window):
        state = self.desktop._run("xprop", "-id", str(window), "_NET_WM_STATE", check=False).stdout
        return self.client_origin(window), self.desktop.geometry(window)[2:], "FULLSCREEN" in state

    def stop_reloads(self, window, origin):
        """Clicks 停止 and waits until the caption is the plain title again (the click was
        taken), then for a load under way and the held-page grace to pass; returns when the
        caption came back."""
        self.desktop.click(*self.on_screen(origin, e2e.STOP_BUTTON))
        stopped = e2e.wait_until(lambda: self.desktop.window_name(window) == "Pelmora",
                                 timeout=30, interval=0.2)
        self.assertTrue(stopped, "停止 was not taken")
        taken = time.monotonic()
        # A load asked for before the click may still arrive: held back while the page holds
        # its process, it runs after the held-page grace (a second, three on a busy machine)
        # from a fresh process. Reloads would keep coming; that one load comes once.
        time.sleep(HELD_PAGE_GRACE_S * e2e.BUSY_MACHINE_ALLOWANCE)
        e2e.wait_until(lambda: time.monotonic() - self.server.last_arrival() >= 1.5,
                       timeout=5, interval=0.1)
        return taken

    # ---- the rows ---------------------------------------------------------------------------

    def row_print(self, program, window, origin):
        yield "the print request refused: no dialog, reloads on"
        self.assertEqual(self.program_windows(program), [window], "a print dialog opened")
        yield "no window besides the main one"

    def row_endless(self, program, window, origin):
        place = self.window_place(window)
        yield ("reloads on while the response never ends; the window keeps its size and place; "
               "after 停止, a new address loads")
        # The view's natural height is its document's, without end here: the window must not
        # follow it (it grew to the screen's height, the buttons moved from under the pointer).
        self.assertEqual(self.window_place(window), place)
        # Still taking in the response without end, the page is left: the user types a new
        # address and clicks the start button once.
        self.stop_reloads(window, origin)
        # The response goes on with nothing asked of the page: only the memory ceiling stops it.
        time.sleep(ENDLESS_PAGE_SHOWN_S)
        before = self.server.count("/page")
        self.type_into(origin, e2e.ADDRESS_BOX, self.server.address("/page"))
        clicked = time.monotonic()
        self.click_start(origin)
        loaded = e2e.wait_until(lambda: self.server.count("/page") > before, timeout=20)
        self.assertTrue(loaded, "the new address was never asked for")
        yield "the new address asked for %.1f s after the click" % (
            self.server.requests("/page")[before][0] - clicked)

    def row_hang(self, program, window, origin):
        yield "reloads on although the page's script never returns"
        yield "reloads on"

    def row_fullscreen(self, program, window, origin):
        before = self.window_place(window)
        self.click_into_page(origin)
        time.sleep(1.0)
        yield "the request refused: the window keeps frame and place"
        self.assertEqual(self.window_place(window), before)
        yield "frame and place kept: %s" % (before,)

    def row_upload(self, program, window, origin):
        self.click_into_page(origin)
        opened = e2e.wait_until(lambda: len(self.program_windows(program)) > 1, timeout=10)
        self.assertTrue(opened, "no file chooser opened on the user's click")
        # It opens over the window, as a dialog does; the user moves it aside to reach the
        # buttons.
        for chooser in set(self.program_windows(program)) - {window}:
            self.desktop._run("xdotool", "windowsize", str(chooser), "300", "200")
            self.desktop._run("xdotool", "windowmove", str(chooser), "0", "0")
        time.sleep(0.5)
        yield "the chooser goes with its page when a reload replaces it"
        gone = e2e.wait_until(lambda: self.program_windows(program) == [window], timeout=10)
        self.assertTrue(gone, "the file chooser stayed after its page went")
        yield "chooser closed by the next page"

    def row_pop_up_alerts(self, program, window, origin):
        self.click_into_page(origin)
        opened = e2e.wait_until(lambda: self.server.count("/alerts"), timeout=10)
        self.assertTrue(opened, "no pop-up opened on the user's click")
        time.sleep(1.0)  # its alerts hold the web process it shares with the page view
        yield "reloads on; the pop-up held by its alerts is closed"
        gone = e2e.wait_until(lambda: self.program_windows(program) == [window], timeout=10)
        self.assertTrue(gone, "the pop-up looping in alerts stayed")
        yield "pop-up closed with its held process"

    ROWS = [
        ("print on load", "/print", row_print),
        ("endless fast response", "/endless", row_endless),
        ("script that never returns", "/hang", row_hang),
        ("fullscreen request", "/fullscreen", row_fullscreen),
        ("file chooser left open", "/upload", row_upload),
        ("pop-up looping in alerts", "/opener", row_pop_up_alerts),
    ]

    def run_row(self, name, path, row):
        program, window, origin = self.start_program(log_name="%s.log" % path.strip("/"))
        memory = PeakMemory(program.process.pid)
        seen, expected = [], ["(not reached)"]
        try:
            self.type_into(origin, e2e.ADDRESS_BOX, self.server.address(path))
            self.click_start(origin)
            self.assertTrue(e2e.wait_until(lambda: self.server.count(path), timeout=20),
                            "the page was never asked for")
            steps = row(self, program, window, origin)
            expected = [next(steps)]

            # The reloads go on.
            self.type_into(origin, e2e.INTERVAL_BOX, RELOAD_INTERVAL)
            started = time.monotonic()
            self.desktop.double_click(*self.on_screen(origin, e2e.START_BUTTON))
            # The two clicks load once each; the reloads after them have to arrive. A page that
            # holds its process costs each reload the grace and a fresh process.
            reloaded = e2e.wait_until(
                lambda: len(self.server.arrivals(path, since=started)) >= 2 + RELOADS, timeout=20)
            took = time.monotonic() - started
            seen.append("%d reloads in %.1f s" % (len(self.server.arrivals(path, since=started)) - 2, took))
            self.assertTrue(reloaded, "the reloads stopped; the window at %s (at the start %s), "
                            "the program's windows %s, the screen %s" % (
                                self.window_place(window), origin, self.program_windows(program),
                                self.desktop.screenshot(self.artifact(path.strip("/") + "-stopped.png"))))
            for step in steps:  # the row's own checks, with the reloads running
                seen.append(step)

            # 停止 stops them: after the one load asked for before the click, nothing more is
            # asked for.
            stopped = self.stop_reloads(window, origin)
            settled = time.monotonic()
            after_click = [p for p in self.server._requests
                           for _ in self.server.arrivals(p, since=stopped, until=settled)]
            self.assertLessEqual(len(after_click), 1, "requests after 停止: %s" % after_click)
            time.sleep(1.5)
            late = [p for p in self.server._requests if self.server.arrivals(p, since=settled)]
            self.assertEqual(late, [], "requests after 停止")
            seen.append("停止 stopped them")
            expected += ["停止 stops", "Esc ends with 0"]

            self.end_with_escape(program, window)
            seen.append("Esc ended it with 0")
        finally:
            peak = memory.stop()
            program.close()  # whatever happened, the next row has the desktop to itself
            self.table.append((name, "; ".join(expected), "; ".join(seen), peak))
        self.assertLess(peak, PEAK_MEMORY_BOUND_MIB, "peak memory of the program's processes")

    def test_no_page_holds_the_program(self):
        try:
            only = os.environ.get("HOSTILE_ROWS")
            for name, path, row in self.ROWS:
                if only and path not in only.split(","):
                    continue
                with self.subTest(row=name):
                    self.run_row(name, path, row)
        finally:
            print("\n| row | expected | seen | peak memory (PSS, MiB) |\n|---|---|---|---|")
            for name, expected, seen, peak in self.table:
                print("| %s | %s | %s | %.0f |" % (name, expected, seen, peak))


if __name__ == "__main__":
    e2e.run_tests()
