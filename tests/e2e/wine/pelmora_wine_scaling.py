#!/usr/bin/env python3
"""The Windows program at 100, 125, 150 and 200 % screen scaling, under Wine with openbox.

One prefix of this test's own per architecture (in the build folder; the shared prefixes of
the other tests are never touched) is run at 96, 120, 144 and 192 dpi in turn by changing its
LogPixels between the runs. At each scale pelmora.exe is started on a private Xvfb display
with openbox framing its window, and:
  * layout_probe.exe reports the window's DPI, its client area and every control's rectangle
    in the screen's pixels: each control must lie inside the client area (a control the stored
    window already cuts at 96 dpi, the page view, may be cut by no more than that, scaled), and
    each must be where the 96-dpi run had it, scaled (proportions kept);
  * the screenshot of the client area (saved in the artifacts folder as
    scaling-<arch>-<dpi>.png) must show background between the bottom row of controls and the
    client area's bottom and right edges, each label's and button's text on one line (the
    height of its dark pixels) and as wide, scaled, as at 96 dpi (nothing cut);
  * the back end's own scaling tests (pelmora_win32_tests, DpiScaling* and ProgramResources*)
    run at that scale: places and sizes read and write in 96-dpi pixels.

Exit codes: 0 passed, 1 failed, 125 skipped (no Wine for the architecture, Xvfb, openbox,
xdotool, xwininfo, ImageMagick or the zh_CN locale). Every process it starts is ended by its id.
"""

import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine_desktop import (SKIP, Desktop, Failure, Processes, check, missing_tools,  # noqa: E402
                          zh_locale_present)

SCALES = (96, 120, 144, 192)
TITLE = "Pelmora"
# Classes of the controls whose text the screenshot check reads.
TEXT_CLASSES = ("PelmoraLabel", "Button")


def to_device(design, dpi):
    return int(design * dpi / 96 + 0.5)


def parse_layout(report):
    layout = {"dpi": None, "window_dpi": None, "client": None, "controls": []}
    for line in report.replace("\r", "").splitlines():
        parts = line.split()
        if not parts:
            continue
        if parts[0] == "dpi":
            layout["dpi"] = int(parts[1])
        elif parts[0] == "window-dpi":
            layout["window_dpi"] = int(parts[1])
        elif parts[0] == "client":
            layout["client"] = (int(parts[1]), int(parts[2]))
        elif parts[0] == "control":
            text = "".join(chr(int(code, 16)) for code in parts[7:])
            layout["controls"].append({
                "class": parts[1], "rect": tuple(int(v) for v in parts[2:6]),
                "visible": parts[6] == "1", "text": text})
    check(layout["dpi"] and layout["client"], f"the probe's report is incomplete:\n{report}")
    return layout


def visible_controls(layout):
    return [c for c in layout["controls"] if c["visible"]]


def overflow(rect, client):
    """How far a rectangle reaches past the client area's left, top, right and bottom."""
    left, top, width, height = rect
    return (max(0, -left), max(0, -top), max(0, left + width - client[0]),
            max(0, top + height - client[1]))


class Image:
    """A screenshot's region as RGB pixels, read through ImageMagick's PPM output."""

    def __init__(self, path, area):
        x, y, w, h = area
        data = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "ppm:-"],
                              capture_output=True, timeout=30, check=True).stdout
        # P6 header: magic, width, height, maximum value, each followed by white space.
        fields = data.split(maxsplit=4)
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = fields[4]
        check(len(self.pixels) >= self.width * self.height * 3, "short screenshot data")

    def at(self, x, y):
        offset = (y * self.width + x) * 3
        return tuple(self.pixels[offset:offset + 3])

    def colours_in(self, left, top, right, bottom):
        return {self.at(x, y) for y in range(max(0, top), min(bottom, self.height))
                for x in range(max(0, left), min(right, self.width))}

    def dark_span(self, rect, inset):
        """The extent (width, height) of dark pixels (text, smoothed at its edges) inside a
        rectangle less an inset."""
        left, top, width, height = rect
        xs, ys = [], []
        for y in range(top + inset, top + height - inset):
            for x in range(left + inset, left + width - inset):
                if 0 <= x < self.width and 0 <= y < self.height and sum(self.at(x, y)) < 450:
                    xs.append(x)
                    ys.append(y)
        if not xs:
            return 0, 0
        return max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


class ScalingRun:
    def __init__(self, options, desktop):
        self.options = options
        self.desktop = desktop
        self.base = None  # the 96-dpi layout and text extents

    def run_at(self, dpi):
        desktop = self.desktop
        desktop.set_screen_dpi(dpi)
        program = desktop.processes.start(desktop.wine_command(self.options.program),
                                          env=desktop.env, stdout=subprocess.DEVNULL)
        window = desktop.find_window(f"^{TITLE}$", timeout=60)
        time.sleep(1.0)  # the first paint of every control
        probe = desktop.run_wine(self.options.probe, TITLE)
        check(probe.returncode == 0, "layout_probe found no window")
        layout = parse_layout(probe.stdout.decode("utf-8", "replace"))
        client_on_screen = desktop.client_area(window)
        shot = desktop.screenshot(f"scaling-{self.desktop.arch}-{dpi}-screen.png")
        client_shot = os.path.join(desktop.artifacts, f"scaling-{self.desktop.arch}-{dpi}.png")
        x, y, w, h = client_on_screen
        subprocess.run(["convert", shot, "-crop", f"{w}x{h}+{x}+{y}", "+repage", client_shot],
                       capture_output=True, timeout=30, check=True)
        image = Image(shot, client_on_screen)
        # Ends the program before judging, so a failure leaves nothing behind.
        desktop.run_wine(self.options.probe, TITLE, "--close")
        try:
            program.wait(timeout=20)
        except subprocess.TimeoutExpired:
            raise Failure(f"pelmora.exe did not close at {dpi} dpi")

        self.report(dpi, layout, client_on_screen)
        # The program's own answer is checked inside it (the back end's tests below); the
        # probe tells whether Wine took the prefix's scale at all.
        check(layout["dpi"] == dpi, f"the screen is at {layout['dpi']} dpi, not {dpi}")
        check((w, h) == layout["client"],
              f"the X window's client area {w}x{h} is not the program's {layout['client']}")
        extents = self.text_extents(layout, image, dpi)
        if dpi == 96:
            self.base = (layout, extents)
        self.check_inside(layout, dpi)
        self.check_proportions(layout, dpi)
        self.check_edges(layout, image, dpi)
        self.check_texts(extents, dpi)
        self.run_back_end_tests(dpi)

    def report(self, dpi, layout, client_on_screen):
        print(f"--- {self.desktop.arch}-bit, {dpi} dpi (the window's DPI to another process: "
              f"{layout['window_dpi']}): client {layout['client'][0]}x{layout['client'][1]}"
              f" at {client_on_screen[0]},{client_on_screen[1]} on the screen")
        for control in visible_controls(layout):
            left, top, width, height = control["rect"]
            print(f"    {control['class']:<20} {left:5} {top:5} {width:5} x {height:<5} {control['text']}")

    def check_inside(self, layout, dpi):
        client = layout["client"]
        base_layout = self.base[0]
        for index, control in enumerate(visible_controls(layout)):
            allowed = overflow(visible_controls(base_layout)[index]["rect"], base_layout["client"])
            reach = overflow(control["rect"], client)
            for side, (now, at96) in enumerate(zip(reach, allowed)):
                check(now <= to_device(at96, dpi),
                      f"at {dpi} dpi {control['class']} {control['text']!r} {control['rect']} reaches "
                      f"{now} px past the client area's {('left', 'top', 'right', 'bottom')[side]} edge "
                      f"({at96} px at 96 dpi)")

    def check_proportions(self, layout, dpi):
        base_controls = visible_controls(self.base[0])
        controls = visible_controls(layout)
        check(len(controls) == len(base_controls),
              f"{len(controls)} controls at {dpi} dpi, {len(base_controls)} at 96 dpi")
        for control, base in zip(controls, base_controls):
            expected = tuple(to_device(v, dpi) for v in base["rect"])
            check(all(abs(a - b) <= 1 for a, b in zip(control["rect"], expected)),
                  f"at {dpi} dpi {control['class']} {control['text']!r} is at {control['rect']}, "
                  f"the 96-dpi place scaled is {expected}")

    def check_edges(self, layout, image, dpi):
        client_w, client_h = layout["client"]
        # The row of controls at the bottom: everything below the page view.
        page = max(visible_controls(layout), key=lambda c: c["rect"][2] * c["rect"][3])
        page_bottom = page["rect"][1] + page["rect"][3]
        lowest = max(c["rect"][1] + c["rect"][3] for c in visible_controls(layout))
        rightmost = max(c["rect"][0] + c["rect"][2] for c in visible_controls(layout) if c is not page)
        background = image.at(client_w - 1, client_h - 1)
        check(lowest < client_h, f"at {dpi} dpi the controls reach the client area's bottom")
        below = image.colours_in(0, lowest, client_w, client_h)
        check(below == {background},
              f"at {dpi} dpi the strip below the controls is not plain background: {sorted(below)[:5]}")
        check(rightmost < client_w, f"at {dpi} dpi the controls reach the client area's right edge")
        right = image.colours_in(rightmost, page_bottom, client_w, client_h)
        check(right == {background},
              f"at {dpi} dpi the strip right of the controls is not plain background: {sorted(right)[:5]}")

    def text_extents(self, layout, image, dpi):
        extents = []
        for control in visible_controls(layout):
            if control["class"] in TEXT_CLASSES and control["text"]:
                # A button's 3-D frame is dark too: look inside it.
                inset = to_device(4, dpi) if control["class"] == "Button" else 0
                extents.append((control["text"], image.dark_span(control["rect"], inset)))
        return extents

    def check_texts(self, extents, dpi):
        base = dict(self.base[1])
        for text, (width, height) in extents:
            print(f"    text {text}: {width} x {height} px")
            check(width > 0, f"at {dpi} dpi {text!r} shows no text")
            # One line: a second line would at least double the height of the text.
            check(height <= to_device(base[text][1], dpi) * 1.5,
                  f"at {dpi} dpi {text!r} is {height} px high, on more than one line "
                  f"({base[text][1]} px at 96 dpi)")
            # Nothing cut: as wide as at 96 dpi, scaled (one character less is a quarter less).
            check(width >= to_device(base[text][0], dpi) * 0.9,
                  f"at {dpi} dpi {text!r} is {width} px wide, {base[text][0]} at 96 dpi: cut")

    def run_back_end_tests(self, dpi):
        if not self.options.back_end_tests:
            return
        result = self.desktop.run_wine(self.options.back_end_tests,
                                       "--gtest_filter=DpiScaling*:ProgramResources*", timeout=120)
        output = result.stdout.decode("utf-8", "replace").replace("\r", "")
        summary = [line for line in output.splitlines() if line.startswith("[  PASSED") or
                   line.startswith("[  FAILED") or "system scale" in line]
        print("    back-end tests: " + "; ".join(summary))
        check(result.returncode == 0, f"the back end's scaling tests failed at {dpi} dpi:\n{output}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True, help="pelmora.exe")
    parser.add_argument("--probe", required=True, help="layout_probe.exe of the same build")
    parser.add_argument("--back-end-tests", help="pelmora_win32_tests.exe of the same build")
    parser.add_argument("--arch", required=True, choices=("32", "64"))
    parser.add_argument("--wine-tools", required=True, help="the project's tools/wine folder")
    parser.add_argument("--wine-home", required=True, help="folder for this test's own prefix")
    parser.add_argument("--artifacts", required=True, help="folder for screenshots")
    options = parser.parse_args()
    os.makedirs(options.artifacts, exist_ok=True)

    missing = missing_tools("Xvfb", "openbox", "xdotool", "xwininfo", "xprop", "import", "convert")
    loader = "/usr/lib/wine/wine64" if options.arch == "64" else "/usr/lib/wine/wine"
    runs = subprocess.run([loader, "--version"], capture_output=True).returncode == 0
    if missing or not runs or not zh_locale_present():
        print(f"skipped: missing {missing or [loader if not runs else 'the zh_CN.UTF-8 locale']}")
        return SKIP

    processes = Processes()
    desktop = Desktop(processes, options.wine_tools, options.arch, options.artifacts,
                      wine_home=options.wine_home)
    started = time.monotonic()
    try:
        desktop.start_display("1600x1200x24")
        desktop.start_window_manager()
        desktop.prepare_prefix()
        desktop.let_window_manager_frame_windows(True)
        print(f"prefix ready after {time.monotonic() - started:.1f} s")
        run = ScalingRun(options, desktop)
        for dpi in SCALES:
            began = time.monotonic()
            run.run_at(dpi)
            print(f"    {dpi} dpi checked in {time.monotonic() - began:.1f} s")
    except Failure as failure:
        print(f"FAILED: {failure}")
        if desktop.display is not None:
            desktop.screenshot("scaling-failure.png")
        return 1
    finally:
        # The next test that uses this prefix starts at 100 %.
        try:
            desktop.set_screen_dpi(96)
        except (Failure, subprocess.SubprocessError):
            pass
        processes.end_all()
    print(f"passed in {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
