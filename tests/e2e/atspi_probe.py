#!/usr/bin/env python3
"""What a screen reader learns of the program through AT-SPI, for the end-to-end tests.

Usage: atspi_probe.py COMMAND [ARGS...]
  tree                          every object of the main window: role|name|states
  wait-focus ROLE NAME          until the object with the focus has that role and name
  wait-state ROLE NAME STATE    until that object has that state (checked, focused, ...)
  wait-rows COUNT               until the emoticon list holds COUNT rows
  action ROLE NAME ACTION       runs the named action of that object

Each command asks afresh: nothing cached is trusted. Waits end with a message and
status 1 after their deadline (KAOPITA_ATSPI_TIMEOUT seconds, 30 by default).
"""

import os
import sys
import time

import pyatspi

DEADLINE = float(os.environ.get("KAOPITA_ATSPI_TIMEOUT", "30"))
APP_NAME = "kaopita"
WINDOW_NAME = "かおぴた"


def fail(message):
    print(f"atspi_probe: {message}", file=sys.stderr)
    sys.exit(1)


def fresh(accessible):
    # Without an event loop running here, the library's cache would keep what it first saw.
    try:
        accessible.clear_cache()
    except Exception:
        pass
    return accessible


def main_window():
    desktop = fresh(pyatspi.Registry.getDesktop(0))
    for app in desktop:
        if app is None or fresh(app).name != APP_NAME:
            continue
        for window in app:
            if window is not None and fresh(window).name == WINDOW_NAME:
                return window
    return None


def descendants(root):
    stack = [root]
    while stack:
        node = fresh(stack.pop())
        yield node
        children = [node.getChildAtIndex(i) for i in range(node.childCount)]
        stack.extend(child for child in reversed(children) if child is not None)


def states(node):
    return sorted(pyatspi.stateToString(s) for s in node.getState().getStates())


def describe(node):
    return f"{node.getRoleName()}|{node.name}|{','.join(states(node))}"


def find(window, role, name):
    for node in descendants(window):
        if node.getRoleName() == role and node.name == name:
            return node
    return None


def wait(what, probe):
    """Calls probe until it returns (True, _); fails with its last word at the deadline."""
    end = time.monotonic() + DEADLINE
    last = "nothing seen"
    while True:
        window = main_window()
        if window is not None:
            try:
                done, last = probe(window)
            except Exception as error:  # an object that went away while it was read
                done, last = False, f"{type(error).__name__}: {error}"
            if done:
                return last
        else:
            last = "no main window on the accessibility bus"
        if time.monotonic() > end:
            fail(f"{what}: {last}")
        time.sleep(0.1)


def focused(window):
    for node in descendants(window):
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            return node
    return None


def main(argv):
    if not argv:
        fail(__doc__)
    command, args = argv[0], argv[1:]
    if command == "tree":
        window = wait("the main window", lambda w: (True, w))
        for node in descendants(window):
            print(describe(node))
    elif command == "wait-focus" and len(args) == 2:
        role, name = args

        def probe(window):
            node = focused(window)
            seen = describe(node) if node else "no object has the focus"
            return node is not None and node.getRoleName() == role and node.name == name, seen

        print(wait(f"the focus on {role} '{name}'", probe))
    elif command == "wait-state" and len(args) == 3:
        role, name, state = args

        def probe(window):
            node = find(window, role, name)
            if node is None:
                return False, f"no {role} '{name}'"
            return state in states(node), describe(node)

        print(wait(f"{role} '{name}' {state}", probe))
    elif command == "wait-rows" and len(args) == 1:
        count = int(args[0])

        def probe(window):
            for node in descendants(window):
                if node.getRoleName() == "combo box":
                    rows = fresh(node.getChildAtIndex(0)).childCount if node.childCount else 0
                    return rows == count, f"{rows} rows"
            return False, "no combo box"

        print(wait(f"{count} rows in the list", probe))
    elif command == "action" and len(args) == 3:
        role, name, action = args
        node = wait(f"{role} '{name}'", lambda w: ((n := find(w, role, name)) is not None, n))
        actions = node.queryAction()
        names = [actions.getName(i) for i in range(actions.nActions)]
        if action not in names:
            fail(f"{role} '{name}' offers no action {action}, only {names}")
        if not actions.doAction(names.index(action)):
            fail(f"{role} '{name}' refused {action}")
    else:
        fail(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
