"""The page view's web process is started while the shown window is idle, before the user asks
for any page, so that the first click does not wait for it: nothing is loaded for it, the
caption stays the title, and the first page the user asks for is shown by that same process
(not by a second one started beside it)."""

import e2e_support as e2e


class WebProcessTest(e2e.ScreenTestCase):
    def test_web_process_is_started_before_the_first_click_and_shows_the_first_page(self):
        program, window, origin = self.start_pelmora()
        desktop, pages = self.desktop, self.pages

        started = e2e.wait_until(lambda: e2e.web_processes(program.process.pid), timeout=30)
        self.assertTrue(started, "no web process before any page was asked for")
        self.assertEqual(len(started), 1, "web processes: %s" % started)
        self.assertEqual(pages.arrivals(e2e.PAGE_PATH), [], "a page was loaded without being asked for")
        self.assertEqual(desktop.window_name(window), "Pelmora")

        desktop.replace_text(*self.on_screen(origin, e2e.ADDRESS_BOX), pages.address(e2e.PAGE_PATH))
        desktop.click(*self.on_screen(origin, e2e.START_BUTTON))
        self.assertTrue(e2e.wait_until(lambda: pages.arrivals(e2e.PAGE_PATH), timeout=20),
                        "the page was not asked for after the click")
        shown = e2e.wait_until(lambda: e2e.colour_close(
            desktop.pixel(desktop.screenshot(self.artifact("screen.png")),
                          *self.on_screen(origin, e2e.INSIDE_PAGE_VIEW)), e2e.PAGE_COLOUR), timeout=20)
        self.assertTrue(shown, "the page was not drawn in the view")
        self.assertEqual(e2e.web_processes(program.process.pid), started,
                         "the first page was not shown by the process started beforehand")

        self.close_with_escape(program, window)


if __name__ == "__main__":
    e2e.run_tests()
