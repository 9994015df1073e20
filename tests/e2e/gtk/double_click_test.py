"""What real clicks on the start button do in the Linux program, counted at the page server:
one click loads the page once; a double click delivers Clicked, DoubleClick, Clicked, so it
asks for the page twice, and with the interval box empty (period 0) starts no timer.

Whether both of a double click's loads reach the server depends on the engine's pace, not on
the program: the second is asked for about 80 ms after the first, and when the page's process
has not yet taken the first by then (a busy machine), the first is either kept as the one load
(the held-page watch loads an address already awaited once) or cancelled by the second before
it is sent. So each double click must load once or twice and never more, and of a few double
clicks at least one must load exactly twice: a back end that lost the second click, or added
one, fails every time; a slow engine at most now and then."""

import time

import e2e_support as e2e

# Longer than the double-click time, so that separate clicks stay separate.
QUIET_SECONDS = 1.5
DOUBLE_CLICKS = 5


class DoubleClickTest(e2e.ScreenTestCase):
    def requests_after(self, action, at_least):
        """Does action and returns the arrival times of the page requests it caused."""
        since = time.monotonic()
        action()
        arrived = lambda: self.pages.arrivals(e2e.PAGE_PATH, since)
        self.assertTrue(e2e.wait_until(lambda: len(arrived()) >= at_least, timeout=20),
                        "%d of %d requests within 20 s" % (len(arrived()), at_least))
        # Anything more that this action causes arrives within this time.
        time.sleep(QUIET_SECONDS)
        return [t - since for t in arrived()]

    def test_click_loads_once_and_double_click_twice_without_a_timer(self):
        program, window, origin = self.start_pelmora()
        desktop = self.desktop
        start_button = self.on_screen(origin, e2e.START_BUTTON)

        desktop.replace_text(*self.on_screen(origin, e2e.ADDRESS_BOX), self.pages.address(e2e.PAGE_PATH))
        desktop.replace_text(*self.on_screen(origin, e2e.INTERVAL_BOX), "")

        # The single click also gets the web process going, so that on an idle machine the
        # two navigations of a double click are both sent.
        self.assertEqual(len(self.requests_after(lambda: desktop.click(*start_button), 1)), 1)

        seen = []
        for _ in range(DOUBLE_CLICKS):
            requests = self.requests_after(lambda: desktop.double_click(*start_button), 1)
            seen.append(["%.3f" % t for t in requests])
            self.assertLessEqual(len(requests), 2, "a double click loaded more than twice: %s" % seen)
            # Period 0: neither timer runs, so nothing reloads and the caption keeps the title.
            self.assertEqual(desktop.window_name(window), "Pelmora")
            if len(requests) == 2:
                break
        self.assertEqual(len(seen[-1]), 2, "no double click loaded twice: %s" % seen)
        print("\nrequests after each double click (s): %s" % seen)

        quiet_since = time.monotonic()
        time.sleep(2 * QUIET_SECONDS)
        self.assertEqual(self.pages.arrivals(e2e.PAGE_PATH, since=quiet_since), [],
                         "a load without a click: a timer runs")

        self.close_with_escape(program, window)


if __name__ == "__main__":
    e2e.run_tests()
