"""What the test scripts beside it share: a walk over the accessibility bus."""
import pyatspi

# Deeper than any page or window the tests meet; a bound against a tree that
# changes under the walk into a cycle.
DEPTH = 30


def walk(accessible, depth=0):
    """ACCESSIBLE and every object under it, depth first."""
    if accessible is None or depth > DEPTH:
        return
    yield accessible
    for child in accessible:
        yield from walk(child, depth + 1)


def applications():
    return pyatspi.Registry.getDesktop(0)


def exit_code(found):
    """0 where FOUND() finds what is looked for, 1 where it does not yet: an
    object that goes away while it is read is looked for again later."""
    try:
        return 0 if found() else 1
    except Exception:
        return 1
