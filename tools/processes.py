"""The process tree below a process, read from /proc, and the means to take
in and reap the orphans of one's descendants: shared by the CI's leftover
check and the browser tests, which must end all that they started."""
import ctypes
import os
import signal

PR_SET_CHILD_SUBREAPER = 36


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


def kill(pids):
    """Sends SIGKILL to each of pids that has not already gone."""
    for pid in pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


def become_subreaper():
    """Makes this process the one that inherits its descendants' orphans,
    however they detached (a daemon's double fork, a new session), instead
    of init; raises OSError where the system refuses."""
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        errno = ctypes.get_errno()
        raise OSError(errno, os.strerror(errno))


def reap():
    """Collects every ended child, orphans taken in included."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return
