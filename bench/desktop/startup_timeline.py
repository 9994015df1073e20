"""Where a start of the Linux program spends its time, read from outside: an strace of the
program and every process it starts (`strace -f -ttt -e trace=execve,openat,connect`), put
together with what the benchmark saw itself (the window mapped and painted, the click, the page
asked for, painted and loaded).

The strace shows the steps that open files or connect: the toolkit opening the display, a GL
driver being loaded, the session bus being looked for, fontconfig reading its configuration and
caches, and WebKit's network and web processes being started. Stamps are wall-clock time
(strace -ttt), turned into the benchmark's monotonic clock.
"""

import re

_LINE = re.compile(r"^(\d+)\s+(\d+\.\d+)\s+(\w+)\((.*)$")


def _events(trace_path):
    """(time, pid, call, arguments) of every call in the trace, failed ones included (the
    session bus is looked for by programs that are not installed)."""
    events = []
    with open(trace_path, errors="replace") as trace:
        for line in trace:
            match = _LINE.match(line)
            if not match:
                continue
            events.append((float(match.group(2)), int(match.group(1)), match.group(3), match.group(4)))
    return events


def _first(events, call, pattern, after=0.0):
    for stamp, pid, name, arguments in events:
        if name == call and stamp >= after and re.search(pattern, arguments):
            return stamp
    return None


def _last(events, call, pattern, before):
    found = None
    for stamp, pid, name, arguments in events:
        if stamp > before:
            break
        if name == call and re.search(pattern, arguments):
            found = stamp
    return found


def steps(trace_path, run, offset):
    """The steps of one observed run in time order, as (phase, seconds, description): phase
    "start" counts from the program's start, phase "load" from the click (the typing in
    between is not counted). run is the dictionary measure_pelmora returned; offset turns a
    wall-clock stamp into the monotonic clock."""
    events = _events(trace_path)
    if not events:
        return []
    shown = run["started"] + run["window_shown_s"]
    clicked = run["clicked"]
    begin = events[0][0]  # the execve of the program itself
    found = []

    def note(stamp, text, wall=True):
        if stamp is None:
            return
        at = stamp - offset if wall else stamp
        if at < clicked:
            found.append(("start", at - run["started"], text))
        else:
            found.append(("load", at - clicked, text))

    note(begin, "the program starts (execve)")
    program = events[0][1]
    libraries_done = None
    for stamp, pid, name, arguments in events:
        if name == "openat" and not re.search(r"\.so[.\d]*\"|ld\.so\.cache", arguments):
            libraries_done = stamp
            break
    note(libraries_done, "shared libraries loaded (first file that is not a library)")
    note(_first(events, "connect", r"X11-unix"), "GTK opens the display")
    note(_first(events, "execve", r"dbus-launch"), "the session bus is looked for (none runs here)")
    network = _first(events, "execve", r"WebKitNetworkProcess")
    note(network, "WebKit's network process is started")
    web = _first(events, "execve", r"WebKitWebProcess")
    note(web, "WebKit's web process is started")
    web_pid = next((pid for stamp, pid, name, arguments in events
                    if stamp == web and name == "execve"), None)
    network_pid = next((pid for stamp, pid, name, arguments in events
                        if stamp == network and name == "execve"), None)
    owner = lambda pid: ("the program" if pid == program else
                         "the web process" if pid == web_pid else
                         "the network process" if pid == network_pid else
                         "the program's other threads")
    # Fonts and the GL driver, first and last file of each burst, with who opened them.
    for pattern, what in ((r"fonts\.conf|fontconfig/.*cache", "fontconfig (configuration and caches)"),
                          (r"libGLX_mesa|swrast_dri|libLLVM|drirc", "the GL driver (Mesa, LLVM)")):
        seen = {}
        for stamp, pid, name, arguments in events:
            if name == "openat" and re.search(pattern, arguments):
                key = owner(pid)
                first, _ = seen.get(key, (stamp, stamp))
                seen[key] = (first, stamp)
        for key, (first, last) in seen.items():
            note(first, "%s: %s, first file" % (key, what))
            note(last, "%s: %s, last file" % (key, what))
    note(shown, "the window is mapped (X event)", wall=False)
    if run.get("window_painted_s") is not None:
        note(run["started"] + run["window_painted_s"], "the window is painted (screen)", wall=False)
    note(clicked, "click on the start button (typing before it not counted)", wall=False)
    if run.get("page_requested_s") is not None:
        note(clicked + run["page_requested_s"], "the page is asked for (page server)", wall=False)
    if run.get("page_painted_s") is not None:
        note(clicked + run["page_painted_s"], "the page is painted (screen)", wall=False)
    note(clicked + run["click_to_load_s"], "the page's load event (page server)", wall=False)
    return sorted(found, key=lambda step: (step[0] != "start", step[1]))
