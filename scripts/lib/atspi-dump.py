#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Drives the program through its accessibility tree, as a screen reader would.

atspi-dump.py PROGRAM OUT_DIR

Starts PROGRAM (on the session's AT-SPI bus), presses the route's リセット and then データ送り
through their AT-SPI actions, and writes the display window's and the control panel's trees
after each into OUT_DIR (tree-reset.txt, tree-step.txt) with the name-change events heard
meanwhile (events.txt). Exits 1 when no fare cell (or fare monitor) has a name with a fare in
it, or no event told of the step."""

import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

program, out = sys.argv[1], sys.argv[2]
events = []


def on_event(event):
    try:
        name = event.source.name
        role = event.source.getRoleName()
    except Exception:  # the source may be gone already
        return
    events.append(f"{event.type}: [{role}] {name}")


def find_app(timeout=20):
    end = time.time() + timeout
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None:
                continue
            names = [w.name for w in app if w is not None]
            if any("集中操作盤" in n for n in names) and any("ルミカド" in n for n in names):
                return app
        time.sleep(0.2)
    raise SystemExit("atspi-dump: the program's windows never appeared on the bus")


def walk(node, depth, lines):
    try:
        role = node.getRoleName()
        name = node.name
    except Exception:
        return
    extra = ""
    try:
        value = node.queryValue()
        extra = f" value={value.currentValue:g} ({value.minimumValue:g}..{value.maximumValue:g})"
    except NotImplementedError:
        pass
    try:
        states = node.getState()
        if states.contains(pyatspi.STATE_SELECTED):
            extra += " selected"
        if states.contains(pyatspi.STATE_FOCUSED):
            extra += " focused"
        if not states.contains(pyatspi.STATE_SHOWING):
            extra += " hidden"
    except Exception:
        pass
    if node.description:
        extra += f" — {node.description}"
    lines.append(f"{'  ' * depth}[{role}] {name!r}{extra}")
    # A list's ten digits: only the one chosen, to keep the dump readable.
    children = list(node)
    if role == "list":
        children = [c for c in children
                    if c is not None and c.getState().contains(pyatspi.STATE_SELECTED)]
    for child in children:
        if child is not None:
            walk(child, depth + 1, lines)


def dump(app, path):
    lines = []
    for window in app:
        if window is not None and ("集中操作盤" in window.name or "ルミカド" in window.name):
            walk(window, 0, lines)
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    return lines


def press(app, name):
    def search(node):
        try:
            if node.getRoleName() == "push button" and node.name == name:
                return node
        except Exception:
            return None
        for child in node:
            if child is not None:
                found = search(child)
                if found:
                    return found
        return None
    for window in app:
        if window is not None and "集中操作盤" in window.name:
            button = search(window)
            if button:
                button.queryAction().doAction(0)
                return
    raise SystemExit(f"atspi-dump: no button {name}")


def pump(seconds):
    ctx = GLib.MainContext.default()
    end = time.time() + seconds
    while time.time() < end:
        while ctx.pending():
            ctx.iteration(False)
        time.sleep(0.02)


proc = subprocess.Popen([program], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
try:
    pyatspi.Registry.registerEventListener(on_event, "object:property-change:accessible-name",
                                           "object:property-change:accessible-value")
    app = find_app()
    pump(2)
    press(app, "リセット")
    pump(4.5)  # the lamp test of a route setting, then the first stop
    reset = dump(app, f"{out}/tree-reset.txt")
    events.clear()
    press(app, "データ送り")
    pump(2)
    step = dump(app, f"{out}/tree-step.txt")
    with open(f"{out}/events.txt", "w", encoding="utf-8") as f:
        f.write("\n".join(events) + "\n")
finally:
    proc.kill()
    proc.wait()

# A cell of the LED panels ('整理券 3 210円'), or the fare monitor's stop and fares.
cells = [l for l in step if re.search(r"\[label\] '[^']*整理券 \S+ \d+円", l)]
heard = [e for e in events if "整理券" in e]
print(f"atspi-dump: {len(cells)} fare cells named with a fare after the step, "
      f"{len(heard)} name/value events of cells heard during it")
sys.exit(0 if cells and heard else 1)
