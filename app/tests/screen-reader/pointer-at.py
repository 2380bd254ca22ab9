"""Prints the screen point X, Y of the program's content, as xdotool takes it:
from the top-left corner of the first web page on the accessibility bus
(a browser's document, whatever frame and bars its window draws around it),
or of the first window when there is no page. Exits 1 while there is neither.
    pointer-at.py X Y"""
import sys

import pyatspi

from accessible_tree import applications, exit_code, walk


def main():
    x, y = int(sys.argv[1]), int(sys.argv[2])

    def found():
        for role in (pyatspi.ROLE_DOCUMENT_WEB, pyatspi.ROLE_FRAME):
            for app in applications():
                content = next((a for a in walk(app) if a.getRole() == role), None)
                if content:
                    corner = content.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    print(corner.x + x, corner.y + y)
                    return True
        return False
    return exit_code(found)


if __name__ == "__main__":
    sys.exit(main())
