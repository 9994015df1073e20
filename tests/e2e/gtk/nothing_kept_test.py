"""Nothing of a page is kept: a page stores a cookie, localStorage and IndexedDB data, and the
program ends; afterwards no file under the home folder holds any of it or belongs to the program
or its web engine, and a second run's page finds none of it.

It also lists what the toolkit itself wrote into the home folder (see the GTK back end's
README), as a printed note: that is not the program's, and depends on the desktop."""

import os
import time

import e2e_support as e2e
import user_desktop as ud
from page_server import PageServer, Response

MARKER = "pelmora-kept-%d" % os.getpid()  # the stored value, looked for in every file after
STORE_SCRIPT = """
var found = {cookie: document.cookie.indexOf('marker=%(m)s') >= 0,
             local: localStorage.getItem('marker') === '%(m)s', indexed: false};
function report() {
  fetch('/report?cookie=' + found.cookie + '&local=' + found.local + '&indexed=' + found.indexed);
}
document.cookie = 'marker=%(m)s; max-age=86400';
localStorage.setItem('marker', '%(m)s');
var open = indexedDB.open('pelmora-test', 1);
open.onupgradeneeded = function () { open.result.createObjectStore('things'); };
open.onsuccess = function () {
  var db = open.result;
  var read = db.transaction('things').objectStore('things').get('marker');
  read.onsuccess = function () {
    found.indexed = read.result === '%(m)s';
    var write = db.transaction('things', 'readwrite');
    write.objectStore('things').put('%(m)s', 'marker');
    write.oncomplete = report;
  };
};
open.onerror = report;
""" % {"m": MARKER}

# Names the program or WebKit give their folders and files of website data.
ENGINE_NAMES = ("pelmora", "webkitgtk", "webkit", "localstorage", "indexeddb", "databases",
                "cachestorage", "serviceworkers", "hsts", "cookies", "mediakeys", "storage")


def stored_page(_path, _headers):
    return Response(ud.html("stores", script=STORE_SCRIPT),
                    headers=[("Set-Cookie", "server=%s; Max-Age=86400" % MARKER)])


class NothingKeptTest(ud.UserDesktopTestCase):
    def setUp(self):
        super().setUp()
        self.server = PageServer({
            "/store": stored_page,
            "/report": lambda _p, _h: Response("ok", content_type="text/plain"),
        }, routes_take_headers=True)
        self.addCleanup(self.server.close)

    def run_once(self, run):
        before = len(self.server.requests("/report"))
        program, window, origin = self.start_program(log_name="run%d.log" % run)
        self.type_into(origin, e2e.ADDRESS_BOX, self.server.address("/store"))
        self.click_start(origin)
        reported = e2e.wait_until(lambda: len(self.server.requests("/report")) > before, timeout=20)
        self.assertTrue(reported, "run %d: the page did not report" % run)
        _, report, _ = self.server.requests("/report")[before]
        _, _, page_headers = self.server.requests("/store")[-1]
        time.sleep(1.0)  # time to write anything the engine would keep
        self.end_with_escape(program, window)
        return report, page_headers.get("Cookie")

    def files_holding_the_marker(self):
        found = []
        for relative in self.home.files():
            path = os.path.join(self.home.path, relative)
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    if MARKER.encode() in f.read():
                        found.append(relative)
        return found

    def test_a_second_run_finds_nothing_of_the_first(self):
        report, cookie = self.run_once(1)
        self.assertEqual(report, "/report?cookie=false&local=false&indexed=false")
        self.assertIsNone(cookie)

        self.assertEqual(self.files_holding_the_marker(), [])
        engine_files = [p for p in self.home.files()
                        if any(name in p.lower() for name in ENGINE_NAMES)]
        self.assertEqual(engine_files, [], "kept under the home folder")
        print("\nthe toolkit wrote: %s" % self.home.files())

        report, cookie = self.run_once(2)
        self.assertEqual(report, "/report?cookie=false&local=false&indexed=false",
                         "the second run found what the first stored")
        self.assertIsNone(cookie, "the second run sent the first run's cookie")


if __name__ == "__main__":
    e2e.run_tests()
