"""Prints the screen point X, Y of the program's content, as xdotool takes it:
from the top-left corner of the first web page on the accessibility bus
(a browser's document, whatever frame and bars its window draws around it),
or of the first window when there is no page. Exits 1 while there is neither.
    pointer-at.py X Y"""
import sys

import pyatspi

from accessible_tree import applications, walk


def main():
    x, y = int(sys.argv[1]), int(sys.argv[2])
    try:
        for role in (pyatspi.ROLE_DOCUMENT_WEB, pyatspi.ROLE_FRAME):
            for app in applications():
                found = next((a for a in walk(app) if a.getRole() == role), None)
                if found:
                    corner = found.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    print(corner.x + x, corner.y + y)
                    return 0
    except Exception:  # An object that goes away while read: look again later.
        return 1
    return 1


if __name__ == "__main__":
    sys.exit(main())
