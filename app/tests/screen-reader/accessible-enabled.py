"""Exits 0 when some application on the accessibility bus has an object named
NAME that is enabled, 1 otherwise.
    accessible-enabled.py NAME
A page that shows its form before its program has arrived has the form's
buttons unavailable until then: a session that means to meet the program
waits on this."""
import sys

import pyatspi

from accessible_tree import applications, exit_code, walk


def main():
    name = sys.argv[1]
    return exit_code(lambda: any(a.name == name and a.getState().contains(pyatspi.STATE_ENABLED)
                                 for app in applications() for a in walk(app)))


if __name__ == "__main__":
    sys.exit(main())
