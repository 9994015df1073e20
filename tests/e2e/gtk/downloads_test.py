"""Downloads on the Linux program: a response the view cannot show (an attachment) is saved
only where the user says, and never replaces or deletes a file that is there.

Each test runs the program in a throw-away home folder that already holds a file of the
attachment's name (in the download folder and in the home folder itself); the attachment's
bytes differ from it, so a replaced file shows, and so does a deleted one.
"""

import os
import time

import e2e_support as e2e
import user_desktop as ud
from page_server import PageServer, Response

NAME = "file.zip"
ATTACHMENT = bytes((i * 7 + 3) % 256 for i in range(300 * 1024))  # the server's bytes
USERS_FILE = b"the user's own file, not to be touched\n" * 100


def attachment(_path, _headers):
    # Answered after a moment, as a generated export is: the save dialog then opens after a
    # double click on the start button has ended, not between its two clicks.
    time.sleep(0.3)
    return Response(ATTACHMENT, content_type="application/zip",
                    headers=[("Content-Disposition", "attachment; filename=%s" % NAME)])


class BrokenAttachment:
    """Sends the headers and half of the attachment's bytes, then drops the connection."""

    def __call__(self, path, headers):
        return Response(ATTACHMENT, content_type="application/zip", cut_after=len(ATTACHMENT) // 2,
                        headers=[("Content-Disposition", "attachment; filename=%s" % NAME)])


def stalled_attachment(_path, _headers):
    """Sends the headers and a quarter of the attachment's bytes, then nothing more."""
    return Response(ATTACHMENT, content_type="application/zip", stall_after=len(ATTACHMENT) // 4,
                    headers=[("Content-Disposition", "attachment; filename=%s" % NAME)])


class DownloadTestCase(ud.UserDesktopTestCase):
    def setUp(self):
        super().setUp()
        self.server = PageServer({"/export": attachment, "/broken": BrokenAttachment(),
                                  "/stalled": stalled_attachment}, routes_take_headers=True)
        self.addCleanup(self.server.close)
        self.users_files = [os.path.join(self.home.path, NAME)]
        if self.home.downloads:
            self.users_files.append(os.path.join(self.home.downloads, NAME))
        for path in self.users_files:
            with open(path, "wb") as f:
                f.write(USERS_FILE)
        self.files_before = self.home.user_files()

    def dialogs(self):
        return self.desktop.find_windows(NAME)

    def wait_for_one_dialog(self):
        found = e2e.wait_until(self.dialogs, timeout=20, interval=0.1)
        self.assertTrue(found, "no save dialog within 20 s")
        self.assertEqual(len(found), 1)
        return found[0]

    def load_and_accept_the_suggested_name(self, path):
        """Starts the program, loads the path and presses Return in the save dialog, whose
        suggested name is the user's file: returns once the overwrite question is up."""
        program, window, origin = self.start_program()
        self.type_into(origin, e2e.ADDRESS_BOX, self.server.address(path))
        self.click_start(origin)
        self.answer(self.wait_for_one_dialog(), "Return")
        self.assertTrue(e2e.wait_until(lambda: len(self.program_windows(program)) >= 3, timeout=10),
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

    def test_a_replacement_that_fails_halfway_keeps_the_users_file(self):
        # The user says to replace the file (Return, and Return on the question whether to
        # replace it), and the transfer breaks off halfway.
        program, window = self.load_and_accept_the_suggested_name("/broken")
        self.desktop.key("Return")
        self.assertTrue(e2e.wait_until(lambda: not self.dialogs(), timeout=5))
        time.sleep(2)
        self.assert_nothing_written("a failed transfer")
        self.end_with_escape(program, window)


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
