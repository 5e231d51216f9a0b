#!/usr/bin/python3
"""What a screen reader learns of a window through AT-SPI, for the Linux tests.

atspi_tree.py TITLE: finds the window named TITLE among the applications on the accessibility bus
and prints, depth first, one line for every control in it that takes part in the dialog (push
buttons, radio buttons, edits, combo boxes): ROLE|NAME|STATES. ROLE in the words the Wine test's
acctool uses (push button, radio button, edit, combo box); STATES the set ones of checked,
focused, unavailable, read only, focusable (while available), in that order. Then "focus=NAME"
for the control with the focus. Exit 1 when the window is not there.
"""
import sys

import pyatspi

ROLES = {
    pyatspi.ROLE_PUSH_BUTTON: "push button",
    pyatspi.ROLE_RADIO_BUTTON: "radio button",
    pyatspi.ROLE_TEXT: "edit",
    pyatspi.ROLE_ENTRY: "edit",
    pyatspi.ROLE_COMBO_BOX: "combo box",
}


def states(acc):
    s = acc.getState()
    words = []
    if s.contains(pyatspi.STATE_CHECKED):
        words.append("checked")
    if s.contains(pyatspi.STATE_FOCUSED):
        words.append("focused")
    if not s.contains(pyatspi.STATE_SENSITIVE):
        words.append("unavailable")
    if s.contains(pyatspi.STATE_READ_ONLY) or (ROLES.get(acc.getRole()) == "edit" and not s.contains(pyatspi.STATE_EDITABLE)):
        words.append("read only")
    if s.contains(pyatspi.STATE_FOCUSABLE) and s.contains(pyatspi.STATE_SENSITIVE):
        words.append("focusable")
    return ",".join(words)


def walk(acc, lines, focus, depth=0):
    if depth > 12:
        return
    for child in acc:
        if child is None:
            continue
        role = ROLES.get(child.getRole())
        if role:
            lines.append(f"{role}|{child.name}|{states(child)}")
            if child.getState().contains(pyatspi.STATE_FOCUSED):
                focus.append(child.name)
            # A combo box's own edit field is the combo box to a user.
            if role == "combo box":
                continue
        walk(child, lines, focus, depth + 1)


def main():
    title = sys.argv[1]
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        for window in app:
            if window is not None and window.name == title:
                lines, focus = [], []
                walk(window, lines, focus)
                print("\n".join(lines))
                print("focus=" + (focus[0] if focus else "none"))
                return 0
    print("found=0")
    return 1


if __name__ == "__main__":
    sys.exit(main())
