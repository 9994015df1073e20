"""What a screen reader sees of the Linux program's window: the two edit boxes named by the
labels before them, the labels as labels with their texts and the relations between the two,
the buttons by their captions. Read through AT-SPI on a session bus of the test's own."""

import json
import os
import subprocess

import e2e_support as e2e
import user_desktop as ud

AT_SPI_BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

# Run by Debian's own Python, which has the AT-SPI bindings: prints the program's tree.
READ_TREE = r"""
import json, sys
import gi
gi.require_version('Atspi', '2.0')
from gi.repository import Atspi

def node(accessible, found):
    entry = {'role': accessible.get_role_name(), 'name': accessible.get_name(), 'relations': []}
    for relation in accessible.get_relation_set():
        for i in range(relation.get_n_targets()):
            target = relation.get_target(i)
            entry['relations'].append([relation.get_relation_type().value_nick,
                                       target.get_role_name(), target.get_name()])
    found.append(entry)
    for i in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(i)
        if child is not None:
            node(child, found)

desktop = Atspi.get_desktop(0)
found = []
for i in range(desktop.get_child_count()):
    app = desktop.get_child_at_index(i)
    if app is not None and app.get_name() == sys.argv[1]:
        node(app, found)
print(json.dumps(found))
"""


class AccessibilityTest(ud.UserDesktopTestCase):
    def start_buses(self):
        bus = subprocess.Popen(["dbus-daemon", "--session", "--print-address", "--nofork"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               start_new_session=True)
        self.addCleanup(e2e.end_process, bus)
        address = bus.stdout.readline().decode().strip()
        self.assertTrue(address, "no session bus")
        env = dict(self.desktop.env, DBUS_SESSION_BUS_ADDRESS=address)
        env.pop("NO_AT_BRIDGE", None)
        launcher = subprocess.Popen([AT_SPI_BUS_LAUNCHER, "--launch-immediately"], env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                    start_new_session=True)
        self.addCleanup(e2e.end_process, launcher, True)
        return env

    def read_tree(self, env):
        result = subprocess.run(["/usr/bin/python3", "-c", READ_TREE, "pelmora"], env=env,
                                capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        return json.loads(result.stdout)

    def test_edit_boxes_are_named_by_their_labels(self):
        env = self.start_buses()
        program, window, _ = self.start_program(extra_env={
            "DBUS_SESSION_BUS_ADDRESS": env["DBUS_SESSION_BUS_ADDRESS"]})
        tree = e2e.wait_until(lambda: [n for n in self.read_tree(env) if n["role"] == "label"],
                              timeout=20, interval=0.5) and self.read_tree(env)
        self.assertTrue(tree, "the program's window is not in the AT-SPI tree")
        with open(self.artifact("tree.json"), "w") as f:
            json.dump(tree, f, ensure_ascii=False, indent=1)

        def named(role, name):
            return [n for n in tree if n["role"] == role and n["name"] == name]

        for label in ["网址", "刷新间隔"]:
            labels = named("label", label)
            self.assertEqual(len(labels), 1, "label %s in %s" % (label, self.artifact("tree.json")))
            boxes = [n for n in tree if n["role"] in ("text", "entry") and n["name"] == label]
            self.assertEqual(len(boxes), 1, "edit box named %s" % label)
            self.assertIn(["labelled-by", "label", label], boxes[0]["relations"])
            self.assertIn(["label-for", boxes[0]["role"], label], labels[0]["relations"])
        for caption in ["自动刷新", "停止"]:
            self.assertEqual(len(named("push button", caption)), 1, "button %s" % caption)
        self.end_with_escape(program, window)


if __name__ == "__main__":
    e2e.run_tests()
