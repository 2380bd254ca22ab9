"""Exits 0 when some application on the accessibility bus has an object named
NAME that is enabled, 1 otherwise.
    accessible-enabled.py NAME
A page that shows its form before its program has arrived has the form's
buttons unavailable until then: a session that means to meet the program
waits on this."""
import sys

import pyatspi

from accessible_tree import applications, walk


def main():
    name = sys.argv[1]
    try:
        for app in applications():
            if any(a.name == name and a.getState().contains(pyatspi.STATE_ENABLED) for a in walk(app)):
                return 0
    except Exception:  # An object that goes away while read: look again later.
        return 1
    return 1


if __name__ == "__main__":
    sys.exit(main())
