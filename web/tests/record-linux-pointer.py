#!/usr/bin/python3
"""Records what the Linux program makes of the cases in pointer_test.py, for
their expected values: each case played with xdotool on the program's b1
under a private X server at 96 ppi, then read back through the clipboard.

    record-linux-pointer.py build/app/solve3

Prints the two tables as pointer_test.py holds them. The selection is read by
typing a marker over it and copying the box's whole text: the marker stands
where the selection started, and the text it replaced is gone.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pointer_test import B1, BLANK, POINTER_CASES, UNDO_CASES  # noqa: E402

# Where the program's window lies on the X server's 800x600 screen.
WINDOW = (192, 114)


def run(*command):
    subprocess.run(['xdotool'] + [str(part) for part in command], check=True)


def screen(x, y=None):
    """The point x pixels from b1's left edge, on its middle line."""
    left, top, _, height = B1
    return WINDOW[0] + left + x, WINDOW[1] + top + (height // 2 if y is None else y)


def clipboard():
    result = subprocess.run(['xclip', '-o', '-selection', 'clipboard'], capture_output=True, text=True)
    return result.stdout if result.returncode == 0 else None


SENTINEL = '\x01not copied'


def read_text():
    """The box's whole text, once Qt has copied it over what the recorder put
    in the clipboard before (xclip keeps that until another owner comes)."""
    subprocess.run(['xclip', '-selection', 'clipboard', '-i'], input=SENTINEL, text=True, check=True)
    run('key', 'ctrl+a', 'ctrl+c')
    for _ in range(200):
        text = clipboard()
        if text is not None and text != SENTINEL:
            return text
        time.sleep(0.05)
    raise SystemExit('the clipboard never took the box text')


def press(button, x, modifiers=()):
    for modifier in modifiers:
        run('keydown', modifier)
    run('mousemove', *screen(x), 'click', button)
    for modifier in modifiers:
        run('keyup', modifier)


def play(step):
    kind, *what = step
    if kind == 'click':
        press(1, what[0])
    elif kind == 'shift-click':
        press(1, what[0], ['shift'])
    elif kind == 'right-click':
        press(3, what[0])
    elif kind == 'double-click':
        run('mousemove', *screen(what[0]), 'click', '--repeat', 2, '--delay', 60, 1)
    elif kind == 'drag':
        start, end = what
        run('mousemove', *screen(start), 'mousedown', 1)
        step = 1 if end > start else -1
        for x in range(start + step, end + step, step):
            run('mousemove', *screen(x))
        run('mouseup', 1)
    elif kind == 'type':
        run('type', '--delay', 30, '--', what[0])
    elif kind == 'key':
        run('key', what[0])
    else:
        raise ValueError(kind)
    # Qt tells a second click from a first by the time between them.
    time.sleep(0.05)


def fill(text):
    """b1 holds text, the caret at its end, as typed after Ctrl+A."""
    # A click away from any control first, so that no click of the case
    # makes a double click with the one before it.
    run('mousemove', WINDOW[0] + BLANK[0], WINDOW[1] + BLANK[1], 'click', 1)
    time.sleep(0.5)
    run('key', 'ctrl+a')
    run('type', '--delay', 30, '--', text)


def main():
    program = sys.argv[1]
    runtime = tempfile.mkdtemp(prefix='solve3-record-')
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(write_fd), '-screen', '0', '800x600x24', '-dpi', '96',
                             '-nolisten', 'tcp', '-noreset'], pass_fds=[write_fd],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    form = None
    try:
        display = os.read(read_fd, 64).decode().strip()
        os.environ.update(DISPLAY=':' + display, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM='xcb',
                          DBUS_SESSION_BUS_ADDRESS='unix:path=/nonexistent')
        os.chmod(runtime, 0o700)
        form = subprocess.Popen([program])
        for _ in range(600):
            found = subprocess.run(['xdotool', 'search', '--onlyvisible', '--pid', str(form.pid), ''],
                                   capture_output=True, text=True).stdout.split()
            if found:
                break
            time.sleep(0.1)
        else:
            raise SystemExit('the program showed no window')
        run('windowfocus', found[0])
        run('mousemove', *screen(20), 'click', 1)
        print('POINTER_CASES = [')
        for name, text, steps, _ in POINTER_CASES:
            fill(text)
            for step in steps:
                play(step)
            if any(step[0] == 'right-click' for step in steps):
                run('key', 'Escape')
            marker = '#'
            run('type', marker)
            shown = read_text()
            start = shown.index(marker)
            end = start + len(text) - (len(shown) - 1)
            print('    (%r, %r, %r, (%d, %d)),' % (name, text, steps, start, end))
        print(']')
        print('UNDO_CASES = [')
        for name, text, steps, _ in UNDO_CASES:
            fill(text)
            for step in steps:
                play(step)
            shown = read_text()
            print('    (%r, %r, %r, %r),' % (name, text, steps, shown))
        print(']')
    finally:
        if form:
            form.kill()
            form.wait()
        xvfb.kill()
        xvfb.wait()
        subprocess.run(['rm', '-rf', runtime])


if __name__ == '__main__':
    main()
