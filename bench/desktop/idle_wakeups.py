"""What the stopped Linux program does while nothing happens: it loads a local page once, waits,
then traces every thread of the program (`strace -f -p`) for a while and prints the system
calls per thread, and the main thread's wake-ups with the timeout it had asked poll() for.

A thread that makes no call slept the whole time. The main thread runs GTK's loop: every
return from poll() is a wake-up; one that returns 0 ended on a timeout (a timer of someone's
in the loop), one that returns 1 was woken by a file descriptor (X, IPC from WebKit).

  python3 bench/desktop/idle_wakeups.py --pelmora build/linux/refresher/pelmora \\
      [--settle 15] [--seconds 30]
"""

import collections
import os
import re
import shutil
import subprocess
import time

import bench_support as bench
import x_watch

PAGE_HTML = ("<!DOCTYPE html><html><head><meta charset='utf-8'><title>idle page</title></head>"
             "<body style='background:#eef0e0'><h1>Status</h1><p>All systems normal.</p></body></html>")
_CALL = re.compile(r"^(\d+)\s+([\d.]+)\s+(<\.\.\. )?(\w+)")
_POLL_ASKED = re.compile(r"^\S+\s+\S+\s+poll\(.*\], \d+, (-?\d+)")
_RESULT = re.compile(r"\) = (-?\d+)")


def thread_names(pid):
    names = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/comm" % (pid, tid)) as comm:
                names[int(tid)] = comm.read().strip()
        except OSError:
            pass
    return names


def main():
    parser = bench.command_line(__doc__)
    parser.add_argument("--settle", type=float, default=15.0, help="seconds from the load to the trace")
    parser.add_argument("--seconds", type=float, default=30.0, help="length of the trace")
    options = bench.begin(parser)
    if not shutil.which("strace"):
        raise SystemExit("idle_wakeups: strace is missing")

    x_server = bench.XServer(os.path.join(options.artifacts, "idle-xvfb.log"))
    desktop = bench.Desktop(x_server.display)
    watch = x_watch.XWatch(x_server.display)
    pages = bench.serve_pages({"/page": lambda _: bench.Response(PAGE_HTML)})
    pelmora = bench.Pelmora(options.pelmora, desktop, os.path.join(options.artifacts, "idle-pelmora.log"))
    trace_path = os.path.join(options.artifacts, "idle.strace")
    try:
        mapped = watch.wait_for_map("Pelmora", timeout=30)
        if mapped is None:
            raise bench.BenchError("no Pelmora window within 30 s")
        pelmora.window = mapped[0]
        pelmora.set_address(pages.address("/page"))
        pelmora.click_start()
        if not bench.wait_until(lambda: pages.count("/page") >= 1, timeout=30):
            raise bench.BenchError("the page was not loaded")
        time.sleep(options.settle)
        pid = pelmora.program.pid
        names = thread_names(pid)
        subprocess.run(["timeout", "-s", "INT", str(options.seconds), "strace", "-f", "-ttt",
                        "-p", str(pid), "-o", trace_path], stderr=subprocess.DEVNULL)
        loads = pages.count("/page")
    finally:
        pelmora.close()
        pages.close()
        watch.close()
        x_server.close()

    calls = collections.Counter()
    wakeups = []  # (timeout asked for, result) of the main thread's poll() calls
    asked = None
    with open(trace_path, errors="replace") as trace:
        for line in trace:
            match = _CALL.match(line)
            if not match:
                continue
            tid, resumed, call = int(match.group(1)), bool(match.group(3)), match.group(4)
            if not resumed:  # a call interrupted by another thread's is printed twice
                calls[(names.get(tid, "ended thread %d" % tid), call)] += 1
            if tid != pid or call != "poll":
                continue
            poll = _POLL_ASKED.match(line)
            if poll:
                asked = int(poll.group(1))
            result = _RESULT.search(line)
            if result and asked is not None:
                wakeups.append((asked, int(result.group(1))))
    print("\n%d loads of the page in all; trace of %g s from %g s after the load:" % (
        loads, options.seconds, options.settle))
    bench.print_table(["thread", "call", "count"],
                      [[name, call, count] for (name, call), count in sorted(calls.items())])
    print("\nthe main thread's returns from poll() (timeout asked for, and how it ended):")
    for timeout, ready in wakeups:
        print("  %s, timeout %s ms" % ("woken by a file descriptor" if ready else "timed out",
                                       "none" if timeout < 0 else timeout))


if __name__ == "__main__":
    main()
