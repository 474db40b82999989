"""Reads Quillmoor's windows as a screen reader does, through AT-SPI, and fails when a control
that is shown has neither a name, nor a label it is labelled by, nor a description.

Run by scripts/check-accessibility-tree, with the program running on an accessibility bus and
demo.sfc in its working directory: it reads the main window, opens the Open ROM dialog through
File, Load, loads demo.sfc, reads the main window again and the GoTo dialog.
"""
import sys
import time

import pyatspi

# Roles that hold controls and need no name of their own.
CONTAINERS = {"filler", "menu bar", "separator", "popup menu"}


def wait_for(find, what, seconds=15.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = find()
        if found is not None:
            return found
        time.sleep(0.2)
    sys.exit("check-accessibility-tree: no %s after %.0f s" % (what, seconds))


def children(node):
    return [child for child in node if child is not None]


def related(node, kind):
    return [relation.getTarget(i).name
            for relation in node.getRelationSet()
            if relation.getRelationType() == kind
            for i in range(relation.getNTargets())]


def read(node, depth, unread, where):
    """Prints the shown part of the tree under node; collects what a reader could not name."""
    for child in children(node):
        if not child.getState().contains(pyatspi.STATE_SHOWING):
            continue
        role, name, description = child.getRoleName(), child.name, child.description
        labelled_by = related(child, pyatspi.RELATION_LABELLED_BY)
        parts = ["  " * depth + role, repr(name)]
        if labelled_by:
            parts.append("labelled by " + ", ".join(repr(label) for label in labelled_by))
        label_for = related(child, pyatspi.RELATION_LABEL_FOR)
        if label_for:
            parts.append("label for " + ", ".join(repr(target) for target in label_for))
        if description:
            parts.append("described as " + repr(description))
        print(" ".join(parts))
        if role not in CONTAINERS and not (name or labelled_by or description):
            unread.append("a %s in %s" % (role, where))
        # A drop-down list's entries are read when it opens; its shown face is what counts here.
        if role != "combo box":
            read(child, depth + 1, unread, where)


def window(app, name):
    return wait_for(lambda: next((w for w in children(app) if w.name == name), None), "window " + repr(name))


def find(node, role, name):
    if node.getRoleName() == role and node.name == name:
        return node
    for child in children(node):
        hit = find(child, role, name)
        if hit is not None:
            return hit
    return None


def press(node):
    node.queryAction().doAction(0)


def main():
    desktop = pyatspi.Registry.getDesktop(0)
    app = wait_for(lambda: next((a for a in children(desktop) if a.name == "quillmoor"), None), "program")
    unread = []

    def check(title):
        shown = window(app, title)
        print("== %s %r" % (shown.getRoleName(), title))
        read(shown, 1, unread, repr(title))

    check("Quillmoor")
    press(find(app, "menu item", "Load"))
    check("Open ROM")
    rom = window(app, "Open ROM")
    demo = wait_for(lambda: find(rom, "list item", "demo.sfc"), "demo.sfc in the file list")
    demo.queryAction().doAction(0)  # its one action selects it
    press(find(rom, "push button", "OPEN"))
    wait_for(lambda: None if rom.getState().contains(pyatspi.STATE_SHOWING) else True, "the dialog hidden")
    check("Quillmoor")
    press(find(app, "menu item", "GoTo"))
    check("GoTo")

    if unread:
        print("check-accessibility-tree: shown with neither a name, a label nor a description:")
        for what in unread:
            print("  " + what)
        return 1
    print("check-accessibility-tree: every control that is shown has a name, a label or a description")
    return 0


if __name__ == "__main__":
    sys.exit(main())
