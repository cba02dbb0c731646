#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The accessibility tree of one application as a screen reader reads it over AT-SPI.

  a11y_tree.py APP [--wait SECS] [--focus] [--fail-on-unnamed]
APP is a part of the application's accessible name (Qt: the application name). Run inside the
session of session.sh (DBUS_SESSION_BUS_ADDRESS and DISPLAY lead to the accessibility bus).

Without --focus, prints one line per object, indented by depth:
    role | "name" | "description" | states [| labelled-by "label"]
marking an operable control with neither a name nor a label "<== NO NAME" (a combo box
without a label "<== NO LABEL", since its name is only its value); then one
"FOCUS: role | "name" | "description"" line for the focused object (the deepest one holding
the focused state, as Orca announces it; "FOCUS: none" when there is none) and
"SUMMARY: objects=N interactive=N unnamed_interactive=N focus=...".
With --focus, prints only the FOCUS line.
Exit status 0; 1 with --fail-on-unnamed when a control is marked; 2 when the application (or,
with --wait, a showing window of it) is not there.
"""
import argparse
import json
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

R = Atspi.Role
S = Atspi.StateType
OPERABLE = {R.PUSH_BUTTON, R.TOGGLE_BUTTON, R.RADIO_BUTTON, R.CHECK_BOX, R.TEXT, R.ENTRY,
            R.PASSWORD_TEXT, R.SPIN_BUTTON, R.COMBO_BOX, R.SLIDER, R.TABLE, R.TREE_TABLE,
            R.TREE, R.LIST, R.LIST_BOX, R.MENU_ITEM, R.CHECK_MENU_ITEM, R.RADIO_MENU_ITEM,
            R.PAGE_TAB, R.LINK}
WINDOWS = {R.FRAME, R.WINDOW, R.DIALOG, R.ALERT}
SHOWN = [S.FOCUSABLE, S.FOCUSED, S.SHOWING, S.VISIBLE, S.ENABLED, S.EDITABLE, S.READ_ONLY,
         S.CHECKED, S.SELECTED, S.MODAL]


def call(fn, default=None):
    try:
        return fn()
    except Exception:  # a gone or hung object must not end the walk
        return default


def quoted(text):
    return json.dumps(text or "", ensure_ascii=False)


def find_app(part):
    desktop = Atspi.get_desktop(0)
    desktop.clear_cache()
    for i in range(call(desktop.get_child_count, 0) or 0):
        app = call(lambda: desktop.get_child_at_index(i))
        if app is not None and part.lower() in (call(app.get_name, "") or "").lower():
            return app
    return None


def showing_window(app):
    for i in range(call(app.get_child_count, 0) or 0):
        w = call(lambda: app.get_child_at_index(i))
        states = call(w.get_state_set) if w is not None else None
        if w is not None and call(w.get_role) in WINDOWS and states and states.contains(S.SHOWING):
            return True
    return False


def labels_of(acc):
    names = []
    for rel in call(acc.get_relation_set, []) or []:
        if call(rel.get_relation_type) == Atspi.RelationType.LABELLED_BY:
            for i in range(call(rel.get_n_targets, 0) or 0):
                t = call(lambda: rel.get_target(i))
                if t is not None:
                    names.append(call(t.get_name, "") or "")
    return names


class Walk:
    def __init__(self, printing):
        self.printing = printing
        self.objects = 0
        self.interactive = 0
        self.unnamed = 0
        self.focus = None

    def visit(self, acc, depth, in_combo=False):
        self.objects += 1
        role = call(acc.get_role)
        role_name = call(acc.get_role_name, "?") or "?"
        name = call(acc.get_name, "") or ""
        desc = call(acc.get_description, "") or ""
        states = call(acc.get_state_set)
        shown = ",".join(s.value_nick for s in SHOWN if states is not None and states.contains(s))
        labels = labels_of(acc)
        mark = ""
        if role in OPERABLE and not in_combo:
            self.interactive += 1
            if not name.strip() and not any(t.strip() for t in labels):
                mark = "  <== NO NAME"
            elif role == R.COMBO_BOX and not labels:
                mark = "  <== NO LABEL"
            if mark:
                self.unnamed += 1
        if states is not None and states.contains(S.FOCUSED):
            self.focus = "%s | %s | %s" % (role_name, quoted(name), quoted(desc))
        if self.printing:
            extra = "".join(" | labelled-by %s" % quoted(t) for t in labels)
            print("%s%s | %s | %s | %s%s%s" % ("  " * depth, role_name, quoted(name), quoted(desc),
                                             shown, extra, mark))
        for i in range(min(call(acc.get_child_count, 0) or 0, 400)):
            child = call(lambda: acc.get_child_at_index(i))
            if child is not None:
                self.visit(child, depth + 1, in_combo or role == R.COMBO_BOX)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("app")
    ap.add_argument("--wait", type=float, default=0.0)
    ap.add_argument("--focus", action="store_true")
    ap.add_argument("--fail-on-unnamed", action="store_true")
    args = ap.parse_args()
    Atspi.init()
    Atspi.set_timeout(5000, 15000)
    deadline = time.monotonic() + args.wait
    while True:
        app = find_app(args.app)
        if app is not None and (args.wait <= 0 or showing_window(app)):
            break
        if time.monotonic() >= deadline:
            print("no application %s with a window" % quoted(args.app), file=sys.stderr)
            return 2
        time.sleep(0.2)
    walk = Walk(not args.focus)
    walk.visit(app, 0)
    print("FOCUS: " + (walk.focus or "none"))
    if not args.focus:
        print("SUMMARY: objects=%d interactive=%d unnamed_interactive=%d focus=%s" % (
            walk.objects, walk.interactive, walk.unnamed, walk.focus or "none"))
    return 1 if args.fail_on_unnamed and walk.unnamed else 0


if __name__ == "__main__":
    sys.exit(main())
