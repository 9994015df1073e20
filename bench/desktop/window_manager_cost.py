"""What reloading at a short period costs the desktop around the program: for N seconds of
reloads, the CPU time the window manager (openbox) spends on the program's window, the
properties the program changes on it (each one the window manager reads and acts on), the
program's own CPU and the loads at the server.

A window manager holds every click on a window until it has dealt with it (to focus and raise
the window), so one that falls behind the window's changes holds the user's clicks as long.

Several programs are measured side by side, alternating, each on a fresh X server: the Linux
program (--pelmora) and the Windows exe under Wine (--exe, on the monkey's kind of prefix):

  python3 bench/desktop/window_manager_cost.py --exe build/windows/refresher/pelmora.exe \\
      --exe /tmp/other/pelmora.exe [--pelmora build/linux/refresher/pelmora] \\
      [--interval 0.01] [--seconds 20] [--rounds 2]
"""

import argparse
import collections
import os
import time
from types import SimpleNamespace

import bench_support as bench
import monkey

PAGE_HTML = "<!DOCTYPE html><html><head><title>wm cost</title></head><body>plain</body></html>"
SETTLE_S = 3.0


def wine_program(path, options, desktop, artifacts):
    wine = monkey.WineProgram(SimpleNamespace(wine_tools=options.wine_tools, wine_arch=options.wine_arch,
                                              wine_home=options.wine_home, exe=path), desktop)
    wine.prepare(os.path.join(artifacts, "prefix.log"))
    return wine


def measure(kind, path, options, artifacts):
    """{figure: value} for one program over options.seconds of reloads."""
    os.makedirs(artifacts, exist_ok=True)
    x_server = bench.XServer(os.path.join(artifacts, "xvfb.log"))
    desktop = bench.Desktop(x_server.display)
    window_manager = bench.start_window_manager(desktop, os.path.join(artifacts, "openbox.log"))
    pages = bench.serve_pages({"/page": lambda _: bench.Response(PAGE_HTML)})
    pelmora = None
    watcher = None
    wine = None
    try:
        if kind == "linux":
            command = [path]
        else:
            wine = wine_program(path, options, desktop, artifacts)
            command = wine.command()
        pelmora = bench.Pelmora(command, desktop, os.path.join(artifacts, "pelmora.log"))
        pelmora.wait_for_window(timeout=60)
        time.sleep(0.5)
        window = pelmora.window
        monkey.replace_text(desktop, window, bench.e2e.ADDRESS_BOX, pages.address("/page"))
        monkey.replace_text(desktop, window, bench.e2e.INTERVAL_BOX, options.interval)
        monkey.click(desktop, window, bench.e2e.START_BUTTON, count=2)
        time.sleep(SETTLE_S)
        if pages.count("/page") < 2:
            raise bench.BenchError("%s does not reload (see %s)" % (path, artifacts))

        watcher = bench.e2e.PropertyWatch(desktop, window, os.path.join(artifacts, "property-events.log"))
        wm_before = bench.cpu_seconds(window_manager.pid)
        program_before = sum(used for _, used in bench.cpu_of(pelmora.program.pid).values())
        loads_before = pages.count("/page")
        began = time.monotonic()
        time.sleep(options.seconds)
        wall = time.monotonic() - began
        wm_used = bench.cpu_seconds(window_manager.pid) - wm_before
        program_used = sum(used for _, used in bench.cpu_of(pelmora.program.pid).values()) - program_before
        loads = pages.count("/page") - loads_before
        names = watcher.stop()
        watcher = None
        return {
            "loads per s": loads / wall,
            "property changes per s": sum(names.values()) / wall,
            "of them the title (WM_NAME) per s": names.get("WM_NAME", 0) / wall,
            "window manager CPU": 100.0 * wm_used / wall,
            "program CPU": 100.0 * program_used / wall,
            "most changed": ", ".join("%s %d" % item for item in names.most_common(4)),
        }
    finally:
        if watcher is not None:
            watcher.stop()
        if pelmora is not None:
            pelmora.close()
        if wine is not None:
            wine.end_server()
        pages.close()
        bench.end_process(window_manager)
        x_server.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--pelmora", action="append", default=[], help="a Linux program")
    parser.add_argument("--exe", action="append", default=[], help="a Windows exe, run under Wine")
    parser.add_argument("--wine-arch", type=int, choices=(32, 64), default=32)
    parser.add_argument("--wine-tools", default=os.path.join(bench.REPO, "tools", "wine"))
    parser.add_argument("--wine-home", default="build/bench-artifacts/wm-cost-wine",
                        help="Wine prefixes of this benchmark's own (their settings are changed)")
    parser.add_argument("--interval", default="0.01", help="the reload interval typed, in seconds")
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("--artifacts", default="build/bench-artifacts", help="folder for the logs")
    options = bench.begin(parser)
    programs = [("linux", path) for path in options.pelmora] + [("wine", path) for path in options.exe]
    if not programs:
        parser.error("give at least one --pelmora or --exe")

    results = collections.defaultdict(list)
    for round_number in range(options.rounds):
        for index, (kind, path) in enumerate(programs):
            artifacts = os.path.join(options.artifacts, "wm-cost-%d-%d" % (index, round_number))
            figures = measure(kind, path, options, artifacts)
            results[index].append(figures)
            print("round %d, %s %s: %s" % (round_number + 1, kind, path, figures), flush=True)

    print("\nreloading every %s s, %g s each, %d rounds (means):" % (options.interval, options.seconds, options.rounds))
    figures = ["loads per s", "property changes per s", "of them the title (WM_NAME) per s",
               "window manager CPU", "program CPU"]
    rows = []
    for index, (kind, path) in enumerate(programs):
        runs = results[index]
        rows.append(["%s %s" % (kind, path)] + ["%.1f%s" % (sum(run[f] for run in runs) / len(runs),
                                                             " %" if f.endswith("CPU") else "")
                                                for f in figures])
    bench.print_table(["program"] + figures, rows)


if __name__ == "__main__":
    main()
