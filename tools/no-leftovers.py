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
import ctypes
import os
import signal
import subprocess
import sys
import time

PR_SET_CHILD_SUBREAPER = 36
# Time for what the command stopped on its way out to finish ending.
GRACE_SECONDS = 5.0


def descendants(root):
    """{pid: command line} of the processes below root that have not ended."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        # The command name is in parentheses and may hold spaces.
        fields = stat[stat.rindex(")") + 2:].split()
        if fields[0] == "Z":
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
    found, pending = {}, list(children.get(root, []))
    while pending:
        pid = pending.pop()
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                found[pid] = f.read().replace(b"\0", b" ").decode(errors="replace").strip()
        except OSError:
            continue
        pending.extend(children.get(pid, []))
    return found


def reap():
    """Collects every ended child, orphans taken in included."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        sys.exit("no-leftovers.py: cannot become the subreaper: %s" % os.strerror(ctypes.get_errno()))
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
        for pid in left:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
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
