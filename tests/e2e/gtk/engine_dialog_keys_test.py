"""The keys of the engine's own dialogs. WebKit draws a page's alert, confirm and prompt, and
the sign-in form of an address that asks for a password, inside the page view; on Windows
the same dialogs are windows of their own, which the main window's keyboard handling never
sees. So while such a dialog is up in the view and the focus is in the view, Tab, Enter and
Esc are the dialog's: Esc dismisses an alert (the program goes on), Enter answers, Tab moves
from the user name to the password. Without a dialog, Tab and Esc are the window's as ever
(Esc ends the program: every test here ends that way)."""

import base64
import time
import urllib.parse

import e2e_support as e2e
import user_desktop as ud
from page_server import PageServer, Response

USER, PASSWORD = "reader", "pa55-word"
CREDENTIALS = "Basic " + base64.b64encode(("%s:%s" % (USER, PASSWORD)).encode()).decode()
WHITE = (0xFF, 0xFF, 0xFF)


def asking(kind, call):
    """A page that reports the answer to its dialog as a request for /answered."""
    return ud.html(kind, colour=e2e.PAGE_COLOUR, script=(
        "var answer = %s;"
        "fetch('/answered?%s=' + encodeURIComponent(String(answer)));" % (call, kind)))


def signed_in_only(_path, headers):
    if headers.get("Authorization") == CREDENTIALS:
        return Response(ud.html("signed in", colour=e2e.PAGE_COLOUR))
    return Response("sign in first", status=401, content_type="text/plain",
                    headers=[("WWW-Authenticate", 'Basic realm="pelmora test"')])


class EngineDialogKeysTest(ud.UserDesktopTestCase):
    def setUp(self):
        super().setUp()
        self.server = PageServer({
            "/alert": lambda _p, _h: Response(asking("alert", "alert('read me')")),
            "/confirm": lambda _p, _h: Response(asking("confirm", "confirm('go on?')")),
            "/prompt": lambda _p, _h: Response(asking("prompt", "prompt('your name?', '')")),
            "/answered": lambda _p, _h: Response("noted", content_type="text/plain"),
            "/secret": signed_in_only,
        }, routes_take_headers=True)
        self.addCleanup(self.server.close)

    def view_pixel(self, origin):
        # Near the view's corner: the dialog box itself stands in the middle.
        shot = self.desktop.screenshot(self.artifact("view.png"))
        return self.desktop.pixel(shot, *self.on_screen(origin, (12, 12)))

    def wait_for_dialog(self, origin, what):
        """Until the view shows the grey veil WebKit lays under its dialogs: neither the blank
        view's white nor the page's own colour."""
        veiled = e2e.wait_until(lambda: (lambda p: not e2e.colour_close(p, WHITE) and
                                         not e2e.colour_close(p, e2e.PAGE_COLOUR))(
                                             self.view_pixel(origin)), timeout=20, interval=0.3)
        self.assertTrue(veiled, "%s: no dialog drawn in the view" % what)

    def answers(self):
        return [urllib.parse.unquote(query.split("?", 1)[1])
                for _, query, _ in self.server.requests("/answered")]

    def test_script_dialogs_take_their_keys(self):
        program, window, origin = self.start_program()
        # (page, keys the user presses at its dialog, the answer the page reports)
        cases = [
            ("/alert", ["Escape"], "alert=undefined"),
            ("/confirm", ["Return"], "confirm=true"),
            ("/confirm", ["Escape"], "confirm=false"),
            ("/prompt", ["type:Ada", "Return"], "prompt=Ada"),
            ("/prompt", ["Escape"], "prompt=null"),
        ]
        for path, keys, expected in cases:
            with self.subTest(page=path, keys=keys):
                before = len(self.answers())
                self.type_into(origin, e2e.ADDRESS_BOX, self.server.address(path))
                self.click_start(origin)
                self.wait_for_dialog(origin, path)
                for key in keys:
                    if key.startswith("type:"):
                        self.desktop._run("xdotool", "type", "--delay", "40", key[5:])
                    else:
                        self.desktop.key(key)
                answered = e2e.wait_until(lambda: self.answers()[before:], timeout=10)
                self.assertEqual(answered, [expected], "all answers: %s" % self.answers())
                self.assertIsNone(program.exit_code(timeout=1.0), "the program ended at %s" % keys)
        self.end_with_escape(program, window)

    def test_sign_in_by_keyboard_then_reloads_stay_signed_in(self):
        program, window, origin = self.start_program()
        self.type_into(origin, e2e.ADDRESS_BOX, self.server.address("/secret"))
        self.click_start(origin)
        self.wait_for_dialog(origin, "sign-in form")
        # Into the name field (the form stands in the middle of the view; on a busy machine it
        # is drawn before it takes the focus), then the user name, Tab to the password, Enter:
        # as the system's sign-in box takes them.
        self.desktop.click(*self.on_screen(origin, e2e.INSIDE_PAGE_VIEW))
        self.desktop._run("xdotool", "type", "--delay", "40", USER)
        self.desktop.key("Tab")
        self.desktop._run("xdotool", "type", "--delay", "40", PASSWORD)
        self.desktop.key("Return")
        signed = e2e.wait_until(lambda: [h for _, _, h in self.server.requests("/secret")
                                         if h.get("Authorization") == CREDENTIALS], timeout=10)
        self.assertTrue(signed, "no signed-in request; the program %s" % (
            "still runs" if program.process.poll() is None else "ended"))

        # The reloads of the same address after it are signed in, and nothing else is asked
        # for (a password typed into the address box would be loaded as an address).
        self.type_into(origin, e2e.INTERVAL_BOX, "0.3")
        start = time.monotonic()
        self.desktop.double_click(*self.on_screen(origin, e2e.START_BUTTON))
        e2e.wait_until(lambda: len([t for t, _, _ in self.server.requests("/secret")
                                    if t > start]) >= 5, timeout=20)
        reloads = [h.get("Authorization") for t, _, h in self.server.requests("/secret") if t > start]
        self.assertGreaterEqual(len(reloads), 5)
        self.assertEqual(set(reloads), {CREDENTIALS})
        self.desktop.click(*self.on_screen(origin, e2e.STOP_BUTTON))
        self.end_with_escape(program, window)


if __name__ == "__main__":
    e2e.run_tests()
