"""Watching the virtual screen from inside the benchmark, without a helper process in between:
the moment a top-level window is mapped (an X event, not a poll), the colour of one pixel of the
screen, and a click sent through the XTEST extension at a moment the benchmark knows exactly.

xdotool costs a process start per call (tens of milliseconds on a busy machine), which is more
than some of the times measured here; libX11 and libXtst through ctypes cost a round trip.
"""

import ctypes
import ctypes.util
import select
import time

_X11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_XTST = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")

_X11.XOpenDisplay.restype = ctypes.c_void_p
_X11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_X11.XDefaultRootWindow.restype = ctypes.c_ulong
_X11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_X11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
_X11.XConnectionNumber.argtypes = [ctypes.c_void_p]
_X11.XPending.argtypes = [ctypes.c_void_p]
_X11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
_X11.XFlush.argtypes = [ctypes.c_void_p]
_X11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_X11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_X11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
_X11.XFree.argtypes = [ctypes.c_void_p]
_X11.XGetImage.restype = ctypes.c_void_p
_X11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                           ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
_X11.XTranslateCoordinates.argtypes = [
    ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
    ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong)]
_XTST.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_ulong]
_XTST.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

_SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
_MAP_NOTIFY = 19
_Z_PIXMAP = 2
_ALL_PLANES = 0xFFFFFFFF
# XEvent is a union of 24 longs; XMapEvent: type, serial, send_event, display, event, window,
# override_redirect.
_EVENT_LONGS = 24
_MAP_WINDOW_INDEX = 5
_MAP_OVERRIDE_INDEX = 6
# XImage: width, height, xoffset, format (ints), data (pointer); its functions start at byte 88
# on 64-bit, destroy_image second.
_IMAGE_DATA_OFFSET = 16
_IMAGE_DESTROY_OFFSET = 96
_DESTROY_IMAGE = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p)


class XWatch:
    """One connection of the benchmark's own to the X server, listening for top-level windows
    being mapped from the moment it is made."""

    def __init__(self, display):
        self._display = _X11.XOpenDisplay(display.encode())
        if not self._display:
            raise RuntimeError("cannot open X display %s" % display)
        self._root = _X11.XDefaultRootWindow(self._display)
        _X11.XSelectInput(self._display, self._root, _SUBSTRUCTURE_NOTIFY_MASK)
        _X11.XSync(self._display, 0)
        self._event = (ctypes.c_long * _EVENT_LONGS)()

    def close(self):
        if self._display:
            _X11.XCloseDisplay(self._display)
            self._display = None

    def _name(self, window):
        name = ctypes.c_char_p()
        if not _X11.XFetchName(self._display, window, ctypes.byref(name)) or not name.value:
            return ""
        text = name.value.decode(errors="replace")
        _X11.XFree(name)
        return text

    def discard_events(self):
        while _X11.XPending(self._display):
            _X11.XNextEvent(self._display, self._event)

    def wait_for_map(self, name_prefix, timeout):
        """(window, time.monotonic() when the map event arrived) of the next top-level window
        mapped whose name starts with name_prefix; None on timeout."""
        deadline = time.monotonic() + timeout
        fd = _X11.XConnectionNumber(self._display)
        pending = []
        while True:
            while _X11.XPending(self._display):
                _X11.XNextEvent(self._display, self._event)
                arrived = time.monotonic()
                if (self._event[0] & 0xFFFFFFFF) == _MAP_NOTIFY and not (self._event[_MAP_OVERRIDE_INDEX] & 0xFFFFFFFF):
                    pending.append((self._event[_MAP_WINDOW_INDEX] & 0xFFFFFFFFFFFFFFFF, arrived))
            for window, arrived in pending:
                # GTK names the window before it maps it.
                if self._name(window).startswith(name_prefix):
                    return window, arrived
            pending.clear()
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return None
            select.select([fd], [], [], remaining)

    def to_screen(self, window, point):
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        _X11.XTranslateCoordinates(self._display, window, self._root, point[0], point[1],
                                   ctypes.byref(x), ctypes.byref(y), ctypes.byref(child))
        return x.value, y.value

    def pixel(self, x, y):
        """(r, g, b) of one pixel of the screen (a 24-bit TrueColor screen, as Xvfb's)."""
        image = _X11.XGetImage(self._display, self._root, x, y, 1, 1, _ALL_PLANES, _Z_PIXMAP)
        if not image:
            return None
        data = ctypes.c_void_p.from_address(image + _IMAGE_DATA_OFFSET).value
        blue, green, red = ctypes.string_at(data, 3)
        destroy = ctypes.c_void_p.from_address(image + _IMAGE_DESTROY_OFFSET).value
        _DESTROY_IMAGE(destroy)(image)
        return red, green, blue

    def wait_for_colour(self, x, y, colour, timeout, tolerance=6):
        """time.monotonic() when the pixel first showed the colour, polled every millisecond."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            seen = self.pixel(x, y)
            if seen and all(abs(a - b) <= tolerance for a, b in zip(seen, colour)):
                return time.monotonic()
            time.sleep(0.001)
        return None

    def move_pointer(self, x, y):
        _XTST.XTestFakeMotionEvent(self._display, -1, x, y, 0)
        _X11.XSync(self._display, 0)

    def click(self):
        """A left click where the pointer is; returns time.monotonic() just before it was sent."""
        sent = time.monotonic()
        _XTST.XTestFakeButtonEvent(self._display, 1, 1, 0)
        _XTST.XTestFakeButtonEvent(self._display, 1, 0, 0)
        _X11.XFlush(self._display)
        return sent


def realtime_offset():
    """time.time() - time.monotonic(): turns a wall-clock stamp (strace -ttt) into the
    benchmark's monotonic clock."""
    return time.time() - time.monotonic()

