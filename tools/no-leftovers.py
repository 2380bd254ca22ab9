#!/usr/bin/python3
"""Runs a command and fails when it leaves a process of its own running: an
X server, a window manager, the program, Wine's server, a browser, a driver,
a bus. Only what the command started counts, however it went on to detach
(a daemon's double fork, a new session), not other users' processes of the
same names: this process is the child subreaper of everything the command
starts, so an orphan of the command becomes its child rather than init's.
Whatever is still running a few seconds after the command has ended is named
on standard error, killed, and fails the run.
   no-leftovers.py COMMAND [ARG...]
Exits with the command's status, or 1 when it succeeded but left something."""
import os
import signal
import subprocess
import sys
import time

from processes import become_subreaper, descendants, kill, reap

# Time for what the command stopped on its way out to finish ending.
GRACE_SECONDS = 5.0


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    try:
        become_subreaper()
    except OSError as e:
        sys.exit("no-leftovers.py: cannot become the subreaper: %s" % e.strerror)
    command = subprocess.Popen(sys.argv[1:])
    # An interrupted run is the command's to clean up after: pass it on.
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, lambda received, _: command.send_signal(received))
    status = command.wait()
    if status < 0:
        status = 128 - status

    me = os.getpid()
    deadline = time.monotonic() + GRACE_SECONDS
    left = descendants(me)
    while left and time.monotonic() < deadline:
        time.sleep(0.1)
        reap()
        left = descendants(me)
    if not left:
        sys.exit(status)

    report = ["no-leftovers.py: %s left %d process%s running:\n"
              % (sys.argv[1], len(left), "" if len(left) == 1 else "es")]
    report += ["  %d %s\n" % (pid, line) for pid, line in sorted(left.items())]
    # Ended first, so that nothing stays even when the report cannot be written.
    while left:
        kill(left)
        time.sleep(0.1)
        reap()
        left = descendants(me)
    try:
        sys.stderr.write("".join(report))
        sys.stderr.flush()
    except OSError:
        pass
    sys.exit(status or 1)


main()
