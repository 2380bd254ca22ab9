"""Exits 0 when some application on the accessibility bus has a text object
named NAME whose whole text is TEXT, 1 otherwise.
    accessible-text.py NAME TEXT
A user's next key after a click that changes texts must not race the change:
the keyboard session waits on this before it goes on."""
import sys

from accessible_tree import applications, exit_code, walk


def holds(accessible, text):
    try:
        return accessible.queryText().getText(0, -1) == text
    except NotImplementedError:
        return False


def main():
    name, text = sys.argv[1], sys.argv[2]
    return exit_code(lambda: any(a.name == name and holds(a, text) for app in applications() for a in walk(app)))


if __name__ == "__main__":
    sys.exit(main())
