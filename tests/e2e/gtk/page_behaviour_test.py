"""The Linux program against pages that misbehave or are mistyped, as a user meets them on a
desktop with a window manager: pop-ups opened while a page loads, a dialog left unanswered,
addresses typed without a scheme, and addresses that cannot be reached."""

import os
import signal
import subprocess
import time

import e2e_support as e2e
import user_desktop as ud
from page_server import PageServer, Response, closed_port

TARGET_COLOUR = (0x6B, 0x2F, 0xA3)
FULL_PAGE_LINK = ("<a href='/target' target='_blank' style='display:block;height:100vh'>"
                  "open the target</a>")


# The slow server's body comes this long after its headers (see the late dialog's test).
LATE_BODY_SECONDS = 1.5


def page(html):
    return lambda _path, _headers: Response(html)


class PageBehaviourTest(ud.UserDesktopTestCase):
    def setUp(self):
        super().setUp()
        self.server = PageServer({
            "/pop-ups": page(ud.html("opens pop-ups", script=(
                "window.open('/target', 'one');"
                "window.open('/target', 'two', 'width=300,height=200');"
                "setTimeout(function () { window.open('/target', 'three'); }, 50);"))),
            "/target": page(ud.html("pop-up target", colour=TARGET_COLOUR)),
            "/link": page(ud.html("link", body=FULL_PAGE_LINK)),
            "/alert": page(ud.html("alert", script="alert('left unanswered');")),
            "/late-alert": lambda _p, _h: Response(
                ud.html("late alert", script="alert('shown late');"), body_delay=LATE_BODY_SECONDS),
            "/page": page(ud.html("plain", colour=e2e.PAGE_COLOUR)),
            "/sign-in": lambda _p, _h: Response(
                "sign in first", status=401, content_type="text/plain",
                headers=[("WWW-Authenticate", 'Basic realm="pelmora test"')]),
        }, routes_take_headers=True)
        self.addCleanup(self.server.close)

    def view_pixel(self, origin, name):
        shot = self.desktop.screenshot(self.artifact(name))
        return self.desktop.pixel(shot, *self.on_screen(origin, e2e.INSIDE_PAGE_VIEW))

    def view_colours(self, origin, name):
        """How many colours the page view shows (1 for a blank page)."""
        shot = self.desktop.screenshot(self.artifact(name))
        crop = "560x280+%d+%d" % self.on_screen(origin, (20, 12))
        result = subprocess.run(["convert", shot, "-crop", crop, "+repage", "-unique-colors",
                                 "-format", "%w", "info:"], capture_output=True, text=True,
                                check=True, timeout=20)
        return int(result.stdout)

    def test_pop_ups_only_from_the_users_click(self):
        program, window, origin = self.start_program()
        self.type_into(origin, e2e.ADDRESS_BOX, self.server.address("/pop-ups"))
        self.type_into(origin, e2e.INTERVAL_BOX, "0.3")
        self.desktop.double_click(*self.on_screen(origin, e2e.START_BUTTON))
        deadline = time.monotonic() + 30
        while self.server.count("/pop-ups") < 10 and time.monotonic() < deadline:
            self.assertEqual(self.program_windows(program), [window], "a load opened a window")
            time.sleep(0.2)
        self.assertGreaterEqual(self.server.count("/pop-ups"), 10)
        time.sleep(0.5)
        self.assertEqual(self.program_windows(program), [window], "a load opened a window")
        self.assertEqual(self.server.count("/target"), 0)
        self.desktop.click(*self.on_screen(origin, e2e.STOP_BUTTON))

        # A link with a target, clicked by the user: exactly one window, titled by its page.
        self.type_into(origin, e2e.ADDRESS_BOX, self.server.address("/link"))
        self.click_start(origin)
        self.assertTrue(e2e.wait_until(lambda: self.server.count("/link"), timeout=20))
        time.sleep(1.0)
        self.desktop.click(*self.on_screen(origin, e2e.INSIDE_PAGE_VIEW))
        pop_up = self.desktop.wait_for_window("^pop-up target$", timeout=20)
        time.sleep(1.0)
        self.assertEqual(sorted(self.program_windows(program)), sorted([window, pop_up]))
        self.assertEqual(self.server.count("/target"), 1)
        self.end_with_escape(program, window)

    def test_a_dialog_left_unanswered_goes_with_its_page(self):
        program, window, origin = self.start_program()
        for asking in ["/alert", "/sign-in"]:
            self.type_into(origin, e2e.ADDRESS_BOX, self.server.address(asking))
            self.click_start(origin)
            self.assertTrue(e2e.wait_until(lambda: self.server.count(asking), timeout=20))
            time.sleep(1.5)  # the dialog is drawn over the view
            self.assertFalse(e2e.colour_close(self.view_pixel(origin, "dialog.png"),
                                              e2e.PAGE_COLOUR))

            loads = self.server.count("/page")
            self.type_into(origin, e2e.ADDRESS_BOX, self.server.address("/page"))
            self.click_start(origin)
            self.assertTrue(e2e.wait_until(lambda: self.server.count("/page") > loads, timeout=20))
            clean = e2e.wait_until(lambda: e2e.colour_close(
                self.view_pixel(origin, "next-page.png"), e2e.PAGE_COLOUR), timeout=10, interval=0.5)
            self.assertTrue(clean, "after %s, where the dialog stood: %s" % (
                asking, self.view_pixel(origin, "next-page.png")))
        self.end_with_escape(program, window)

    def test_a_page_asked_for_while_its_process_stalls_still_comes(self):
        """A busy machine as it happens: the page's process does not answer for seconds (made
        here by stopping it) while the old page's body reaches it and the user asks for the
        next page. The program gives the process a second to take a load; past it, with
        nothing shown that could hold the process, the load is left to the process. When the
        process runs again, the page asked for must come and be shown, not the late page's
        alert in its place."""
        program, window, origin = self.start_program()
        self.type_into(origin, e2e.ADDRESS_BOX, self.server.address("/late-alert"))
        self.click_start(origin)
        self.assertTrue(e2e.wait_until(lambda: self.server.count("/late-alert"), timeout=20))
        time.sleep(LATE_BODY_SECONDS / 2)  # the page's headers are taken; its body is not sent
        stopped = e2e.web_processes(program.process.pid)
        self.assertTrue(stopped, "no web process")
        for pid in stopped:
            os.kill(pid, signal.SIGSTOP)
        try:
            time.sleep(LATE_BODY_SECONDS)  # the body is sent to the stopped process
            self.type_into(origin, e2e.ADDRESS_BOX, self.server.address("/page"))
            self.click_start(origin)
            time.sleep(3)  # well past the second the program gives a process to take a load
        finally:
            for pid in stopped:
                os.kill(pid, signal.SIGCONT)
        self.assertTrue(e2e.wait_until(lambda: self.server.count("/page"), timeout=20),
                        "the page asked for was never loaded")
        shown = e2e.wait_until(lambda: e2e.colour_close(
            self.view_pixel(origin, "late.png"), e2e.PAGE_COLOUR), timeout=10, interval=0.5)
        self.assertTrue(shown, "the page asked for was not shown: %s" % (
            self.view_pixel(origin, "late.png"),))
        self.end_with_escape(program, window)

    def test_addresses_without_a_scheme_load_and_unreachable_ones_say_so(self):
        program, window, origin = self.start_program()
        self.type_into(origin, e2e.ADDRESS_BOX, "127.0.0.1:%d/page" % self.server.port)
        self.click_start(origin)
        self.assertTrue(e2e.wait_until(lambda: self.server.count("/page"), timeout=20),
                        "the address without a scheme was not loaded")
        shown = e2e.wait_until(lambda: e2e.colour_close(
            self.view_pixel(origin, "page.png"), e2e.PAGE_COLOUR), timeout=10, interval=0.5)
        self.assertTrue(shown, "the page was not shown")

        # Nothing listens there; port 1 is one WebKit refuses to use. Either way words appear.
        for name, address in [("refused", "127.0.0.1:%d/" % closed_port()),
                              ("blocked", "127.0.0.1:1/")]:
            self.type_into(origin, e2e.ADDRESS_BOX, address)
            self.click_start(origin)
            said = e2e.wait_until(lambda: self.view_colours(origin, name + ".png") > 8,
                                  timeout=15, interval=0.5)
            self.assertTrue(said, "%s address %s: the view shows %d colours" % (
                name, address, self.view_colours(origin, name + ".png")))
        self.end_with_escape(program, window)


if __name__ == "__main__":
    e2e.run_tests()
