"""Downloads on the Linux program: a response the view cannot show (an attachment) is saved
only where the user says, and never replaces or deletes a file that is there; no single key
replaces one, a question does not take the keys of a user who types, an attachment opened in a
new window leaves no window, and however the program ends (Esc, a termination signal, a lost
display) it leaves no partial data. (Every way a transfer can go is download_matrix_test.py.)

Each test runs the program in a throw-away home folder that already holds a file of the
attachment's name (in the download folder and in the home folder itself); the attachment's
bytes differ from it, so a replaced file shows, and so does a deleted one.
"""

import os
import signal
import threading
import time

import e2e_support as e2e
import user_desktop as ud
from page_server import PageServer, Response

NAME = "file.zip"
ATTACHMENT = bytes((i * 7 + 3) % 256 for i in range(300 * 1024))  # the server's bytes
USERS_FILE = b"the user's own file, not to be touched\n" * 100


# While cleared, the answers for the attachment wait (a test decides when its question comes).
EXPORT_ANSWERED = threading.Event()


def attachment(_path, _headers):
    # Answered after a moment, as a generated export is: the save dialog then opens after a
    # double click on the start button has ended, not between its two clicks.
    time.sleep(0.3)
    EXPORT_ANSWERED.wait(timeout=120)
    return Response(ATTACHMENT, content_type="application/zip",
                    headers=[("Content-Disposition", "attachment; filename=%s" % NAME)])


def stalled_attachment(_path, _headers):
    """Sends the headers and a quarter of the attachment's bytes, then nothing more."""
    return Response(ATTACHMENT, content_type="application/zip", stall_after=len(ATTACHMENT) // 4,
                    headers=[("Content-Disposition", "attachment; filename=%s" % NAME)])


def opener(_path, _headers):
    """A page that is one link to an attachment, opened in a new window."""
    return Response(ud.html("opener", colour=(255, 255, 255),
                            body="<a href='/export' target='_blank' style='display:block;"
                                 "width:100%;height:100%'>report</a>"))


class DownloadTestCase(ud.UserDesktopTestCase):
    def setUp(self):
        super().setUp()
        EXPORT_ANSWERED.set()
        self.addCleanup(EXPORT_ANSWERED.set)
        self.server = PageServer({"/export": attachment,
                                  "/stalled": stalled_attachment, "/opener": opener},
                                 routes_take_headers=True)
        self.addCleanup(self.server.close)
        self.users_files = [os.path.join(self.home.path, NAME)]
        if self.home.downloads:
            self.users_files.append(os.path.join(self.home.downloads, NAME))
        for path in self.users_files:
            with open(path, "wb") as f:
                f.write(USERS_FILE)
        self.files_before = self.home.user_files()

    def dialogs(self):
        """The save question for the attachment."""
        return self.desktop.find_windows("^保存下载的文件: %s$" % NAME)

    def replace_questions(self, program):
        named = [(w, self.desktop._run("xdotool", "getwindowname", str(w), check=False))
                 for w in self.program_windows(program)]
        # A window may go between the search and the question for its name.
        return [w for w, name in named if name.returncode == 0 and name.stdout == "替换文件?\n"]

    def wait_for_one_dialog(self):
        found = e2e.wait_until(self.dialogs, timeout=20, interval=0.1)
        if not found:
            asked = {path: self.server.count(path) for path in ("/export", "/stalled", "/opener")}
            shot = self.desktop.screenshot(self.artifact("no-dialog-%d.png" % time.monotonic()))
            self.fail("no save dialog within 20 s; requests %s; windows %s; the screen %s" % (
                asked, [(w, self.desktop._run("xdotool", "getwindowname", str(w), check=False).stdout.strip())
                        for w in self.desktop.find_windows(".")],
                shot))
        self.assertEqual(len(found), 1)
        return found[0]

    def load_and_accept_the_suggested_name(self, path):
        """Starts the program, loads the path and presses Return in the save dialog, whose
        suggested name is the user's file: returns once the overwrite question is up."""
        program, window, origin = self.start_program()
        self.type_into(origin, e2e.ADDRESS_BOX, self.server.address(path))
        self.click_start(origin)
        self.answer(self.wait_for_one_dialog(), "Return")
        self.assertTrue(e2e.wait_until(lambda: self.replace_questions(program), timeout=10),
                        "no question about replacing the file")
        return program, window

    def answer(self, dialog, *keys):
        self.desktop._run("xdotool", "windowactivate", "--sync", str(dialog), check=False)
        self.desktop.focus(dialog)
        self.desktop.key(*keys)

    def assert_users_files_untouched(self, when):
        for path in self.users_files:
            with open(path, "rb") as f:
                self.assertEqual(f.read(), USERS_FILE, "%s changed %s" % (path, when))

    def assert_nothing_written(self, when):
        self.assert_users_files_untouched(when)
        self.assertEqual(self.home.user_files(), self.files_before, "files after %s" % when)


class DownloadFolderTest(DownloadTestCase):
    DOWNLOAD_FOLDER = True

    def test_clicks_and_automatic_reloads_ask_once_and_write_nothing_unasked(self):
        program, window, origin = self.start_program()
        self.type_into(origin, e2e.ADDRESS_BOX, self.server.address("/export"))

        # Three loads, one after the other, each asked and cancelled: nothing written.
        for attempt in range(3):
            self.click_start(origin)
            dialog = self.wait_for_one_dialog()
            self.assertEqual(self.server.count("/export"), attempt + 1)
            self.answer(dialog, "Escape")
            self.assertTrue(e2e.wait_until(lambda: not self.dialogs(), timeout=5))
            time.sleep(0.5)
            self.assert_nothing_written("cancel %d" % (attempt + 1))

        # Automatic reloads every 0.7 s (each answered within it): one question while the server
        # is asked again and again.
        self.type_into(origin, e2e.INTERVAL_BOX, "0.7")
        before = self.server.count("/export")
        self.desktop.double_click(*self.on_screen(origin, e2e.START_BUTTON))
        self.wait_for_one_dialog()
        until = time.monotonic() + 3
        while time.monotonic() < until:
            self.assertEqual(len(self.dialogs()), 1)
            time.sleep(0.2)
        self.assertGreaterEqual(self.server.count("/export") - before, 4,
                                "the reloads did not go on while the question was open")
        self.assert_nothing_written("3 s of automatic reloads")
        # The user ends the program with the question open.
        self.end_with_escape(program, window)
        self.assert_nothing_written("the end of the program")

    def test_a_new_name_given_in_the_dialog_receives_the_whole_file(self):
        program, window, origin = self.start_program()
        self.type_into(origin, e2e.ADDRESS_BOX, self.server.address("/export"))
        self.click_start(origin)
        dialog = self.wait_for_one_dialog()
        self.answer(dialog, "ctrl+a")
        self.desktop._run("xdotool", "type", "--delay", "20", "saved.zip")
        self.desktop.key("Return")
        saved = os.path.join(self.home.downloads, "saved.zip")

        def arrived():
            if not os.path.exists(saved):
                return False
            with open(saved, "rb") as f:
                return f.read() == ATTACHMENT
        self.assertTrue(e2e.wait_until(arrived, timeout=15), "saved.zip did not arrive whole")
        self.assert_users_files_untouched("the download of another name")
        self.assertEqual(self.home.user_files(), sorted(self.files_before + ["Downloads/saved.zip"]))
        self.end_with_escape(program, window)
        print("\nthe toolkit wrote, with a file saved: %s" % [
            path for path in self.home.files() if path.startswith(".")])

    def test_a_transfer_cut_short_by_the_end_of_the_program_leaves_nothing(self):
        program, window, origin = self.start_program()
        self.type_into(origin, e2e.ADDRESS_BOX, self.server.address("/stalled"))
        self.click_start(origin)
        self.answer(self.wait_for_one_dialog(), "ctrl+a")
        self.desktop._run("xdotool", "type", "--delay", "20", "stalled.zip")
        self.desktop.key("Return")
        # The partial data is on disk once something new shows in the user's folders.
        self.assertTrue(e2e.wait_until(lambda: self.home.user_files() != self.files_before,
                                       timeout=10), "the transfer wrote nothing")
        self.end_with_escape(program, window)
        self.assert_nothing_written("the end of the program during a transfer")

    def test_no_single_key_replaces_a_file(self):
        # The suggested name is the user's file. Return saves under it, and in the question
        # whether to replace it Return keeps it: however often the user presses Return, the
        # file stays, and the save question comes back each time.
        program, window = self.load_and_accept_the_suggested_name("/export")
        for attempt in range(3):
            question = self.replace_questions(program)[0]
            self.answer(question, "Return")
            self.assertTrue(e2e.wait_until(lambda: not self.replace_questions(program), 5))
            self.answer(self.wait_for_one_dialog(), "Return")
            self.assertTrue(e2e.wait_until(lambda: self.replace_questions(program), timeout=10),
                            "Return %d: no question about replacing the file" % attempt)
            self.assert_nothing_written("Return %d in the question" % (attempt + 1))
        self.end_with_escape(program, window)

    def test_a_question_raised_while_the_user_types_does_not_take_the_keys(self):
        # Reloads every 2 s of an address that gives an attachment. The first question (asked
        # for the user's own double click) is cancelled; then the user types into the interval
        # box, Return included, while the next reload asks again.
        program, window, origin = self.start_program()
        self.type_into(origin, e2e.ADDRESS_BOX, self.server.address("/export"))
        self.type_into(origin, e2e.INTERVAL_BOX, "2")
        self.desktop.double_click(*self.on_screen(origin, e2e.START_BUTTON))
        self.answer(self.wait_for_one_dialog(), "Escape")
        self.assertTrue(e2e.wait_until(lambda: not self.dialogs(), timeout=5))
        # The reloads' answers wait until the user has been typing for a while: a question
        # that came before the program saw the click into the box (a busy machine) could
        # rightly take the focus.
        EXPORT_ANSWERED.clear()
        asked = self.server.count("/export")
        self.desktop.click(*self.on_screen(origin, e2e.INTERVAL_BOX))
        began = time.monotonic()
        question_seen = None
        while question_seen is None or time.monotonic() < question_seen + 2:
            self.desktop._run("xdotool", "type", "--delay", "60", "12ab\n")
            now = time.monotonic()
            if not EXPORT_ANSWERED.is_set() and now > began + 2 and self.server.count("/export") > asked:
                EXPORT_ANSWERED.set()
            if question_seen is None and self.dialogs():
                question_seen = now
            self.assertLess(now - began, 20 * e2e.BUSY_MACHINE_ALLOWANCE, "the reload raised no question")
        dialogs = self.dialogs()
        self.assertEqual(len(dialogs), 1, "questions: %s" % dialogs)
        active = self.desktop._run("xdotool", "getactivewindow", check=False).stdout.strip()
        self.assertEqual(active, str(window), "the question took the keyboard")
        self.assert_nothing_written("typing with a question open")
        self.answer(dialogs[0], "Escape")
        # Reloads went on meanwhile: the next question may already be on its way.
        self.assertTrue(e2e.wait_until(lambda: dialogs[0] not in self.dialogs(), timeout=5))
        # The reloads stop and every question goes: a reload asked for before 停止 may still
        # bring its question, and a question standing over the window takes a click meant for
        # 停止; each is declined, and 停止 clicked again while the caption counts reloads.
        def settled():
            for question in self.dialogs():
                self.answer(question, "Escape")
                return False
            if self.desktop.window_name(window) != "Pelmora":
                self.desktop.click(*self.on_screen(origin, e2e.STOP_BUTTON))
                return False
            return time.monotonic() - self.server.last_arrival() > 3
        self.assertTrue(e2e.wait_until(settled, timeout=20, interval=0.5))
        self.end_with_escape(program, window)

    def test_an_attachment_opened_in_a_new_window_leaves_no_window(self):
        program, window, origin = self.start_program()
        self.type_into(origin, e2e.ADDRESS_BOX, self.server.address("/opener"))
        self.click_start(origin)
        self.assertTrue(e2e.wait_until(lambda: self.server.count("/opener"), timeout=20))
        time.sleep(1.0)
        self.desktop.click(*self.on_screen(origin, e2e.INSIDE_PAGE_VIEW))
        dialog = self.wait_for_one_dialog()
        # The new window, left without a page, is gone; the question stands over the main one.
        self.assertTrue(e2e.wait_until(lambda: sorted(self.program_windows(program)) ==
                                       sorted([window, dialog]), timeout=5),
                        "windows: %s" % [self.desktop.window_name(w)
                                         for w in self.program_windows(program)])
        self.answer(dialog, "ctrl+a")
        self.desktop._run("xdotool", "type", "--delay", "20", "from-new-window.zip")
        self.desktop.key("Return")
        saved = os.path.join(self.home.downloads, "from-new-window.zip")

        def arrived():
            if not os.path.exists(saved):
                return False
            with open(saved, "rb") as f:
                return f.read() == ATTACHMENT
        self.assertTrue(e2e.wait_until(arrived, timeout=15), "the attachment did not arrive whole")
        self.assertEqual(self.program_windows(program), [window])
        self.end_with_escape(program, window)

    def test_every_end_of_the_program_leaves_no_partial_data(self):
        # A transfer under way (or the question before it), and the program ended by a signal
        # or by losing its display: the normal end, exit code 0, nothing left.
        ends = [("SIGTERM", signal.SIGTERM, True), ("SIGINT", signal.SIGINT, True),
                ("SIGHUP", signal.SIGHUP, False), ("lost display", None, True)]
        for what, number, transferring in ends:
            with self.subTest(end=what, transferring=transferring):
                program, _, origin = self.start_program(log_name="%s.log" % what)
                self.type_into(origin, e2e.ADDRESS_BOX, self.server.address("/stalled"))
                self.click_start(origin)
                self.answer(self.wait_for_one_dialog(), "ctrl+a")
                if transferring:
                    self.desktop._run("xdotool", "type", "--delay", "20", "stalled.zip")
                    self.desktop.key("Return")
                    self.assertTrue(e2e.wait_until(
                        lambda: self.home.user_files() != self.files_before, timeout=10),
                        "the transfer wrote nothing")
                if number is not None:
                    program.process.send_signal(number)
                else:
                    self.x_server.process.kill()
                code = program.exit_code(timeout=10)
                self.assertEqual(code, 0, program.output()[-2000:])
                self.assert_nothing_written("the end by %s" % what)
                if number is None:
                    break  # no display any more: the last case


class HomeFolderTest(DownloadTestCase):
    """No download folder set: the dialog offers the home folder, where WebKit on its own would
    have written (and deleted)."""

    DOWNLOAD_FOLDER = False

    def test_replacing_is_asked_again_and_declining_keeps_the_file(self):
        # The suggested name in the home folder is the user's file: the dialog asks whether to
        # replace it; declining that and then the dialog leaves it as it was.
        program, window = self.load_and_accept_the_suggested_name("/export")
        self.desktop.key("Escape")
        time.sleep(0.5)
        self.assert_nothing_written("declining to replace")
        self.answer(self.wait_for_one_dialog(), "Escape")
        self.assertTrue(e2e.wait_until(lambda: not self.dialogs(), timeout=5))
        time.sleep(0.5)
        self.assert_nothing_written("cancel")
        self.end_with_escape(program, window)


if __name__ == "__main__":
    e2e.run_tests()
