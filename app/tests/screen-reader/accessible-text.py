"""Exits 0 when some application on the accessibility bus has a text object
named NAME whose whole text is TEXT, 1 otherwise.
    accessible-text.py NAME TEXT
A user's next key after a click that changes texts must not race the change:
the keyboard session waits on this before it goes on."""
import sys

import pyatspi


def texts_named(accessible, name, depth=0):
    """Every object under ACCESSIBLE named NAME that has a text interface."""
    if accessible is None or depth > 30:
        return
    try:
        if accessible.name == name:
            yield accessible.queryText()
    except NotImplementedError:
        pass
    for child in accessible:
        yield from texts_named(child, name, depth + 1)


def main():
    name, text = sys.argv[1], sys.argv[2]
    try:
        for app in pyatspi.Registry.getDesktop(0):
            for found in texts_named(app, name):
                if found.getText(0, -1) == text:
                    return 0
    except Exception:  # An object that goes away while read: look again later.
        return 1
    return 1


if __name__ == "__main__":
    sys.exit(main())
