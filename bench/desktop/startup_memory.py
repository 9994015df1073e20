"""Start-up time and memory: the Linux program against Chromium in app mode, the browser a user
would otherwise keep open on one page, measured in one run on one virtual screen.

For each run of each program, on the same local page:
- the time from the process start to the page loaded (the page's own load event reports to the
  server);
- the total PSS of all the program's processes, one second after the page loaded, and their
  private dirty memory (PSS moves when other programs on the machine map the same libraries;
  private dirty pages are the program's own).

Pelmora starts blank and loads nothing until its user types an address and clicks the start
button, so its time is in two parts: process start to window shown (the X server's map event),
then click (sent through XTEST) to page loaded; the figure compared is their sum (the typing in
between, done by xdotool, is left out and shown apart). Chromium is given the address on its
command line.

One more run of Pelmora under strace (unless --no-timeline) gives the start-up timeline: the
toolkit, the GL driver, fonts, WebKit's processes, the window mapped and painted, the click, the
page asked for, painted and loaded.

With --floor, a bare WebKitGTK program (pelmora_timeout_add_reloader: one window, one view)
is measured on the same page in each run: the least a WebKitGTK program takes here.

  python3 bench/desktop/startup_memory.py --pelmora build/linux/refresher/pelmora [--runs 5] \\
      [--floor build/linux/platform/gtk/pelmora_timeout_add_reloader] [--no-timeline]
"""

import os
import shutil
import statistics
import tempfile
import time

import bench_support as bench
import startup_timeline
import x_watch

PAGE_HTML = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>start-up page</title>
<style>body{font:16px sans-serif;background:#f4f1e8;margin:2em}</style></head><body>
<h1>Start-up page</h1><p>A small page with some text, as a status board would show.</p>
<ul>%s</ul>
<script>
window.addEventListener("load", function () {
  new Image().src = "/loaded?at=" + Date.now();
});
</script></body></html>""" % "".join("<li>line %d of the board</li>" % i for i in range(40))

CHROMIUM_FLAGS = ["--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", "--no-sandbox"]


PAGE_COLOUR = (0xF4, 0xF1, 0xE8)


def wait_for_load(pages, since, timeout=60):
    loaded = bench.wait_until(lambda: pages.arrivals("/loaded", since=since), timeout, interval=0.005)
    if not loaded:
        raise bench.BenchError("the page did not report its load within %d s" % timeout)
    return loaded[0]


class PelmoraRun:
    """One start of the Linux program, observed from outside: the X server says when its window
    is mapped, the screen when the window and then the page are painted, the page server when
    the page is asked for and when its load event fired."""

    def __init__(self, executable, desktop, watch, artifacts, name, traced=False):
        self.desktop, self.watch = desktop, watch
        self.trace_path = os.path.join(artifacts, name + ".strace") if traced else None
        command = [executable]
        if traced:
            # Every process the program starts, with wall-clock stamps; the figures of this run
            # are slowed by the tracing and only show where the time goes.
            command = ["strace", "-f", "-ttt", "-e", "trace=execve,openat,connect",
                       "-o", self.trace_path] + command
        watch.discard_events()
        self.pelmora = bench.Pelmora(command, desktop, os.path.join(artifacts, name + ".log"))

    def measure(self, pages, window_colour):
        pelmora, watch = self.pelmora, self.watch
        started = pelmora.program.started
        mapped = watch.wait_for_map("Pelmora", timeout=30)
        if mapped is None:
            raise bench.BenchError("no Pelmora window within 30 s")
        pelmora.window, shown = mapped
        cpu_at_shown = bench.cpu_seconds(pelmora.program.pid)
        below_view = watch.to_screen(pelmora.window, bench.e2e.BELOW_PAGE_VIEW)
        painted = None
        if window_colour is not None:
            painted = watch.wait_for_colour(*below_view, window_colour, timeout=30)
        else:
            time.sleep(1.0)
            window_colour = watch.pixel(*below_view)
        typing_began = time.monotonic()
        pelmora.set_address(pages.address("/page"), typing_delay_ms=1)
        watch.move_pointer(*watch.to_screen(pelmora.window, bench.e2e.START_BUTTON))
        time.sleep(0.2)  # a hand's pace between moving and clicking, not counted
        clicked = watch.click()
        page_painted = watch.wait_for_colour(*watch.to_screen(pelmora.window, bench.e2e.INSIDE_PAGE_VIEW),
                                             PAGE_COLOUR, timeout=60)
        loaded = wait_for_load(pages, since=clicked)
        requested = pages.arrivals("/page", since=clicked)
        time.sleep(1.0)
        memory = bench.memory_of(pelmora.program.pid)
        dirty = bench.dirty_of(pelmora.program.pid)
        return {
            "started": started,
            "dirty_mib": sum(kib for _, kib in dirty.values()) / 1024.0,
            "window_shown_s": shown - started,
            "cpu_until_shown_s": cpu_at_shown,
            "window_painted_s": painted - started if painted else None,
            "typing_s": clicked - typing_began,
            "clicked": clicked,
            "page_requested_s": requested[0] - clicked if requested else None,
            "page_painted_s": page_painted - clicked if page_painted else None,
            "click_to_load_s": loaded - clicked,
            "start_to_load_s": (shown - started) + (loaded - clicked),
            "memory": memory,
            "window_colour": window_colour,
        }

    def close(self):
        self.pelmora.close()


def measure_pelmora(executable, desktop, watch, pages, artifacts, run, window_colour, traced=False):
    name = "pelmora-traced" if traced else "pelmora-%d" % run
    observed = PelmoraRun(executable, desktop, watch, artifacts, name, traced)
    try:
        result = observed.measure(pages, window_colour)
        result["trace"] = observed.trace_path
        return result
    finally:
        observed.close()


def measure_given_address(command, desktop, pages, log_path):
    """A program given the page on its command line: start to its load event, and its memory one
    second later."""
    began = time.monotonic()
    program = bench.Program(command, desktop, log_path)
    try:
        loaded = wait_for_load(pages, since=began)
        time.sleep(1.0)
        memory = bench.memory_of(program.pid)
        dirty = bench.dirty_of(program.pid)
        return {"start_to_load_s": loaded - program.started, "memory": memory,
                "dirty_mib": sum(kib for _, kib in dirty.values()) / 1024.0}
    finally:
        program.close()


def measure_chromium(desktop, pages, artifacts, run):
    profile = tempfile.mkdtemp(prefix="pelmora-bench-chromium-")
    try:
        return measure_given_address(
            ["chromium", "--app=" + pages.address("/page"), "--user-data-dir=" + profile] + CHROMIUM_FLAGS,
            desktop, pages, os.path.join(artifacts, "chromium-%d.log" % run))
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def measure_floor(executable, desktop, pages, artifacts, run):
    """A bare WebKitGTK program (one window, one view, no handlers) given the page on its command
    line, with compositing off as Pelmora runs: the least any program showing this page through
    WebKitGTK can take here."""
    return measure_given_address([executable, pages.address("/page"), str(0x7FFFFFFF)], desktop, pages,
                                 os.path.join(artifacts, "floor-%d.log" % run))


def describe_processes(memory):
    by_name = {}
    for name, pss in memory.values():
        count, total = by_name.get(name, (0, 0))
        by_name[name] = (count + 1, total + pss)
    return ", ".join("%s x%d %.1f MiB" % (name, count, total / 1024.0)
                     for name, (count, total) in sorted(by_name.items()))


def print_timeline(timeline):
    print()
    print("start-up timeline of one more run, under strace (slower than the runs above; it shows "
          "where the time goes):")
    rows, previous = [], {}
    for phase, at, text in timeline:
        since = "+%.0f" % ((at - previous[phase]) * 1000) if phase in previous else ""
        previous[phase] = at
        rows.append(["start" if phase == "start" else "click", "%.0f ms" % (at * 1000), since, text])
    bench.print_table(["from", "at", "step (ms)", "what"], rows)


def main():
    parser = bench.command_line(__doc__)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--floor", help="pelmora_timeout_add_reloader (build/linux/platform/gtk/): "
                        "also measure a bare WebKitGTK view on the same page")
    parser.add_argument("--no-timeline", action="store_true",
                        help="skip the extra run under strace that shows where the time goes")
    options = bench.begin(parser)
    if not shutil.which("chromium"):
        raise SystemExit("startup_memory: chromium is missing (sudo tools/install-deps --bench)")
    trace = not options.no_timeline and shutil.which("strace")

    x_server = bench.XServer(os.path.join(options.artifacts, "startup-xvfb.log"))
    pages = bench.serve_pages({"/page": lambda _: bench.Response(PAGE_HTML),
                               "/loaded": lambda _: bench.Response(b"", status=204)})
    desktop = bench.Desktop(x_server.display)
    watch = x_watch.XWatch(x_server.display)
    floor_desktop = bench.Desktop(x_server.display)
    floor_desktop.env["WEBKIT_DISABLE_COMPOSITING_MODE"] = "1"
    pelmora_runs, chromium_runs, floor_runs, timeline = [], [], [], []
    loads = []
    try:
        # One warm-up of each, not counted: the first start reads everything from disk. It also
        # notes the colour of the painted window, which later runs wait for.
        warm = measure_pelmora(options.pelmora, desktop, watch, pages, options.artifacts, 0, None)
        window_colour = warm["window_colour"]
        measure_chromium(desktop, pages, options.artifacts, 0)
        for run in range(1, options.runs + 1):
            # Alternating, so that a change in the machine's load falls on both alike.
            pelmora_runs.append(measure_pelmora(options.pelmora, desktop, watch, pages,
                                                options.artifacts, run, window_colour))
            loads.append(os.getloadavg()[0])
            chromium_runs.append(measure_chromium(desktop, pages, options.artifacts, run))
            if options.floor:
                floor_runs.append(measure_floor(options.floor, floor_desktop, pages, options.artifacts, run))
            print("run %d: pelmora %.3f s, %.1f MiB; chromium %.3f s, %.1f MiB; load average %.1f" % (
                run, pelmora_runs[-1]["start_to_load_s"], bench.total_pss_mib(pelmora_runs[-1]["memory"]),
                chromium_runs[-1]["start_to_load_s"], bench.total_pss_mib(chromium_runs[-1]["memory"]),
                loads[-1]), flush=True)
        if trace:
            traced = measure_pelmora(options.pelmora, desktop, watch, pages, options.artifacts, 0,
                                     window_colour, traced=True)
            timeline = startup_timeline.steps(traced["trace"], traced, x_watch.realtime_offset())
    finally:
        watch.close()
        pages.close()
        x_server.close()

    median = lambda runs, key: statistics.median(r[key] for r in runs if r.get(key) is not None)
    median_pss = lambda runs: statistics.median(bench.total_pss_mib(r["memory"]) for r in runs)
    p_time, c_time = median(pelmora_runs, "start_to_load_s"), median(chromium_runs, "start_to_load_s")
    p_pss, c_pss = median_pss(pelmora_runs), median_pss(chromium_runs)
    print()
    print("medians of %d runs each (after one warm-up run of each), load average %.1f to %.1f:" % (
        options.runs, min(loads), max(loads)))
    # PSS shares a library's pages among every process on the machine that maps it, so it
    # moves when other programs that map them start or stop (other WebKit programs on a shared
    # machine: tens of MiB); private dirty memory does not, and shows a change of the
    # program's own.
    bench.print_table(
        ["program", "start to page loaded", "total PSS once loaded", "private dirty", "processes (PSS)"],
        [["pelmora", "%.3f s" % p_time, "%.1f MiB" % p_pss, "%.1f MiB" % median(pelmora_runs, "dirty_mib"),
          describe_processes(pelmora_runs[-1]["memory"])],
         ["chromium --app", "%.3f s" % c_time, "%.1f MiB" % c_pss, "%.1f MiB" % median(chromium_runs, "dirty_mib"),
          describe_processes(chromium_runs[-1]["memory"])]]
        + ([["bare WebKitGTK view", "%.3f s" % median(floor_runs, "start_to_load_s"),
             "%.1f MiB" % median_pss(floor_runs), "%.1f MiB" % median(floor_runs, "dirty_mib"),
             describe_processes(floor_runs[-1]["memory"])]] if floor_runs else []))
    print()
    print("pelmora parts: window mapped %.3f s (its CPU time until then %.3f s), painted %.3f s; "
          "click to page asked for %.3f s, painted %.3f s, loaded %.3f s (scripted typing, not counted: %.3f s)" % (
              median(pelmora_runs, "window_shown_s"), median(pelmora_runs, "cpu_until_shown_s"),
              median(pelmora_runs, "window_painted_s"), median(pelmora_runs, "page_requested_s"),
              median(pelmora_runs, "page_painted_s"), median(pelmora_runs, "click_to_load_s"),
              median(pelmora_runs, "typing_s")))
    print("ratios pelmora / chromium: time %.2f, memory %.2f" % (p_time / c_time, p_pss / c_pss))
    if timeline:
        print_timeline(timeline)


if __name__ == "__main__":
    main()
