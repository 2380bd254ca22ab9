"""What a screen reader reads of a page in Firefox or WebKit: the browser on a
private session bus with an accessibility bus and registry of its own (as
app/tests/screen-reader/orca.sh starts them for Orca), read over AT-SPI with
pyatspi from this process, which joins that bus as it starts it."""
import os
import shutil
import subprocess
import sys
import tempfile

import engine

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, '..', '..', 'app', 'tests', 'screen-reader'))


class Bus:
    """A session bus, its accessibility bus and registry; `environment` is
    what a browser on it runs with. Once per process: pyatspi keeps the bus
    it first met."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix='solve3-atspi-')
        self.processes = []
        # The accessibility bus's socket goes in the runtime folder, named by
        # the display: one of its own, or two tests side by side would meet.
        runtime = os.path.join(self.folder, 'runtime')
        os.mkdir(runtime, 0o700)
        os.environ['XDG_RUNTIME_DIR'] = runtime
        try:
            read, write = os.pipe()
            self.start(['dbus-daemon', '--session', '--nofork', '--nopidfile',
                        '--address=unix:path=' + os.path.join(self.folder, 'bus'), '--print-address=%d' % write],
                       pass_fds=[write])
            os.close(write)
            with os.fdopen(read) as f:
                address = f.readline().strip()
            self.environment = {'DBUS_SESSION_BUS_ADDRESS': address, 'GNOME_ACCESSIBILITY': '1',
                                'ACCESSIBILITY_ENABLED': '1', 'NO_AT_BRIDGE': '0'}
            os.environ.update(self.environment)
            self.start(['/usr/libexec/at-spi-bus-launcher', '--launch-immediately'])

            def a11y_address():
                answer = subprocess.run(['dbus-send', '--session', '--print-reply=literal', '--dest=org.a11y.Bus',
                                         '/org/a11y/bus', 'org.a11y.Bus.GetAddress'],
                                        capture_output=True, text=True)
                return answer.returncode == 0 and answer.stdout.strip()
            a11y = engine.wait_for(a11y_address, message='no accessibility bus')
            self.start(['/usr/libexec/at-spi2-registryd', '--use-gnome-session=false'])

            def registry():
                answer = subprocess.run(['dbus-send', '--bus=' + a11y, '--print-reply=literal',
                                         '--dest=org.freedesktop.DBus', '/org/freedesktop/DBus',
                                         'org.freedesktop.DBus.NameHasOwner', 'string:org.a11y.atspi.Registry'],
                                        capture_output=True, text=True)
                return 'true' in answer.stdout
            engine.wait_for(registry, message='no accessibility registry')
        except BaseException:
            self.stop()
            raise

    def start(self, command, pass_fds=()):
        self.processes.append(subprocess.Popen(command, pass_fds=pass_fds, stdin=subprocess.DEVNULL,
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                               start_new_session=True))

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


def nodes():
    """Every accessible object of every application on the bus, depth first."""
    from accessible_tree import applications, walk
    for application in applications():
        yield from walk(application)


def role(accessible):
    return accessible.getRoleName()


def text(accessible):
    try:
        return accessible.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def selection(accessible):
    """The text's first selection, (start, end), or None."""
    t = accessible.queryText()
    if t.getNSelections() == 0:
        return None
    return tuple(t.getSelection(0))


def states(accessible):
    """Its states by their names: 'focused', 'modal'…"""
    import pyatspi
    return {pyatspi.stateToString(state) for state in accessible.getState().getStates()}
