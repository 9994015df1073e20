"""The Linux program loads what its address box shows: letters the program's code page cannot
hold (ß, an emoji) reach the server as the letters' UTF-8, never as '?' (which would start a
query and cut the path off), and the spaces around an address are dropped.

The addresses are pasted, as users bring them from elsewhere: xdotool types a character that is
not on the keyboard by remapping a key for it, which the toolkit may read before it has seen
the new mapping, so typing such characters drops some of them at random."""

import os
import signal
import subprocess
import threading

import e2e_support as e2e
import user_desktop as ud
from page_server import PageServer, Response

# (pasted after the server's address, the path and query the server must get, the path a '?'
# in place of the letter would have asked for)
ROWS = [
    ("/stra\u00dfe/page", "/stra%C3%9Fe/page", "/stra"),
    ("/smile/\U0001F600/x?q=\u00e4", "/smile/%F0%9F%98%80/x?q=%C3%A4", "/smile/"),
    # Letters of the code page, and escapes typed as such: as they always were.
    ("/\u505c\u6b62", "/%E5%81%9C%E6%AD%A2", None),
    ("/a%2Fb?x=%C3%9F", "/a%2Fb?x=%C3%9F", None),
]

# Owns the clipboard with the text of its argument until it is ended (Debian's own Python has
# the GTK bindings: gir1.2-gtk-3.0 comes with libgtk-3-dev).
CLIPBOARD_OWNER = """
import sys
import gi
gi.require_version('Gdk', '3.0')
gi.require_version('Gtk', '3.0')
from gi.repository import Gdk, Gtk
Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).set_text(sys.argv[1], -1)
print('ready', flush=True)
Gtk.main()
"""


class AddressesTest(ud.UserDesktopTestCase):
    DOWNLOAD_FOLDER = False

    def setUp(self):
        super().setUp()
        page = Response(ud.html("page", colour=e2e.PAGE_COLOUR))
        self.server = PageServer({expected.split("?", 1)[0]: (lambda _p, _page=page: _page)
                                  for _, expected, _ in ROWS})
        self.addCleanup(self.server.close)
        self.clipboard_owner = None

    def paste_into(self, origin, box, text):
        """Replaces the box's whole text with the text, pasted from the clipboard."""
        if self.clipboard_owner:
            e2e.end_process(self.clipboard_owner)
        self.clipboard_owner = subprocess.Popen(
            ["/usr/bin/python3", "-c", CLIPBOARD_OWNER, text], env=self.desktop.env,
            stdout=subprocess.PIPE, start_new_session=True)
        self.addCleanup(e2e.end_process, self.clipboard_owner)
        self.assertEqual(self.clipboard_owner.stdout.readline(), b"ready\n")
        self.desktop.click(*self.on_screen(origin, box))
        self.desktop.key("ctrl+a")
        self.desktop.key("ctrl+v")

    def test_the_server_receives_the_address_the_box_shows(self):
        program, window, origin = self.start_program()
        for pasted, expected, cut in ROWS:
            path = expected.split("?", 1)[0]
            self.paste_into(origin, e2e.ADDRESS_BOX, self.server.address(pasted))
            self.click_start(origin)
            arrived = e2e.wait_until(lambda: self.server.count(path), timeout=20)
            self.assertTrue(arrived, "pasted %r: nothing for %s; %s asked for %s" % (
                pasted, path, cut, [q for _, q, _ in self.server.requests(cut or path)]))
            self.assertEqual([q for _, q, _ in self.server.requests(path)][-1], expected)
            if cut:
                self.assertEqual(self.server.count(cut), 0, pasted)

        # Spaces around the address: the page itself loads.
        path = "/stra%C3%9Fe/page"
        before = self.server.count(path)
        self.paste_into(origin, e2e.ADDRESS_BOX,
                        "  \t" + self.server.address("/stra\u00dfe/page") + " \u3000")
        self.click_start(origin)
        self.assertTrue(e2e.wait_until(lambda: self.server.count(path) > before, timeout=20))
        self.end_with_escape(program, window)

    def test_a_key_held_past_the_repeat_delay_types_once(self):
        """What a busy machine makes of typing: xdotool presses and releases each key, and the
        release may come a second late. The test desktop repeats no keys, so what the tests
        type is what the box gets (a repeating server typed the address's letters twice)."""
        program, window, origin = self.start_program()
        self.type_into(origin, e2e.ADDRESS_BOX, self.server.address("/held-"))
        self.desktop.key("End")
        self.desktop._run("xdotool", "keydown", "k", "sleep", "1.5", "keyup", "k")
        self.click_start(origin)
        self.assertTrue(e2e.wait_until(lambda: self.server.count("/held-k"), timeout=20),
                        "the key held down was typed more than once or not at all")
        self.end_with_escape(program, window)

    def test_typing_waits_for_the_click_the_window_manager_holds(self):
        """A window manager takes each click on a window first (to focus and raise it) and lets
        it go on once it has handled it; keys are not held. With the manager slow to answer, as
        on a busy machine, keys typed right after a click reached the window or box that had
        the focus before it: Ctrl+A and an address went to the other box, or were lost and
        the address added to the old one. The test desktop types once the click has arrived.
        Both ways, with the manager stopped for 2 s around the click:"""
        program, window, origin = self.start_program()
        other = subprocess.Popen(["xev", "-name", "other window"], env=self.desktop.env,
                                 stdout=subprocess.DEVNULL, start_new_session=True)
        self.addCleanup(e2e.end_process, other)
        self.desktop.wait_for_window("^other window$", timeout=20)
        self.assertTrue(e2e.wait_until(lambda: not self.desktop.keys_reach(
            *self.on_screen(origin, e2e.ADDRESS_BOX)), timeout=10), "the other window took no focus")
        rows = [
            # (what had the focus, the box clicked and typed into, its text)
            ("another window", e2e.ADDRESS_BOX, self.server.address("/held-k")),
            ("the address box", e2e.INTERVAL_BOX, "0.4"),
        ]
        for focused, box, text in rows:
            with self.subTest(focus=focused):
                os.kill(self.window_manager.pid, signal.SIGSTOP)
                resume = threading.Timer(2.0, os.kill, (self.window_manager.pid, signal.SIGCONT))
                resume.start()
                try:
                    self.type_into(origin, box, text)
                finally:
                    resume.join()
                before = self.server.count("/held-k")
                self.click_start(origin)
                self.assertTrue(e2e.wait_until(lambda: self.server.count("/held-k") > before,
                                               timeout=20), "the address box lost its text")
        self.end_with_escape(program, window)

if __name__ == "__main__":
    e2e.run_tests()
