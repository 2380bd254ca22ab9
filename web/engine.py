"""What every browser engine's driver gives the site's build, its tests and
its benchmarks: the site served on 127.0.0.1, opened in a browser of its own,
driven as a user drives it (the keys, the mouse, a touch) and read back (the
page's scripts, a picture). chromium.py, firefox.py and webkit.py make it
real for each engine, through the driver that engine has.

Each Browser has a server, a browser and whatever drives it of its own, and
ends them all when it stops, whatever happened; the processes are started in
a session of their own, so that none outlives its user, even one a browser's
own clean-up missed.
"""
import io
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from PIL import Image
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.webdriver.common.keys import Keys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, '..', 'tools'))
import serve  # noqa: E402
# A browser's crash handler can leave its parent behind: its orphans come
# here to be reaped, not to init.
from processes import become_subreaper, descendants, kill  # noqa: E402

# Where the layout puts the controls (click by name), left, top, width,
# height in CSS pixels from the form's top-left corner.
LAYOUT = {
    'a11': (56, 40, 41, 21), 'a21': (56, 72, 41, 21), 'a31': (56, 104, 41, 21),
    'a12': (112, 40, 41, 21), 'a22': (112, 72, 41, 21), 'a32': (112, 104, 41, 21),
    'a13': (168, 40, 41, 21), 'a23': (168, 72, 41, 21), 'a33': (168, 104, 41, 21),
    'b1': (256, 40, 41, 21), 'b2': (256, 72, 41, 21), 'b3': (256, 104, 41, 21),
    'Button1': (136, 152, 129, 25), 'Button3': (312, 360, 75, 25), 'Button4': (296, 328, 107, 25),
    'Delta': (112, 240, 49, 21),
    # The texts, where their labels draw them.
    'Label1': (32, 16, 347, 18), 'Label2': (32, 240, 45, 13), 'Label3': (32, 280, 62, 13),
    'Label4': (32, 320, 59, 13), 'Label5': (32, 360, 59, 13),
    'X1': (216, 240, 24, 22), 'X2': (216, 272, 24, 22), 'X3': (216, 304, 24, 22), 'Label6': (120, 424, 234, 20),
}
MATRIX = ['a11', 'a12', 'a13', 'a21', 'a22', 'a23', 'a31', 'a32', 'a33', 'b1', 'b2', 'b3']
FORM_COLOUR = (157, 157, 206)
TIMEOUT = 30
# The browser window's size in CSS pixels, in every engine.
WINDOW = (900, 800)


def _end_on_signal(signum, frame):
    raise SystemExit(128 + signum)


def end_descendants(timeout=10):
    """Kills whatever still runs below this process and reaps it all."""
    kill(descendants(os.getpid()))
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            time.sleep(0.02)


def wait_for(condition, timeout=TIMEOUT, message=''):
    """condition()'s first true answer, asked until `timeout` seconds have
    passed; TimeoutException with `message` after that."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = condition()
        except TimeoutException:
            raise
        except Exception:
            if time.monotonic() > deadline:
                raise
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutException(message)
        time.sleep(0.05)


class Xvfb:
    """A private X server for a headful browser, on a display it picks
    itself (as tools/xvfb.sh starts one), with a runtime folder of its own;
    `environment` is what a program shown on it runs with."""

    def __init__(self, size=(1280, 1024)):
        self.folder = tempfile.mkdtemp(prefix='solve3-xvfb-')
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ['Xvfb', '-displayfd', str(write), '-screen', '0', '%dx%dx24' % size, '-dpi', '96', '-br',
             '-noreset', '-nolisten', 'tcp'], pass_fds=[write], stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write)
        with os.fdopen(read) as f:
            display = f.readline().strip()
        if not display:
            self.stop()
            raise RuntimeError('Xvfb did not start')
        runtime = os.path.join(self.folder, 'runtime')
        os.mkdir(runtime, 0o700)
        self.environment = dict(os.environ, DISPLAY=':' + display, XDG_RUNTIME_DIR=runtime)
        self.environment.pop('WAYLAND_DISPLAY', None)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


class Browser:
    """The site in folder `site`, served, in a fresh browser of the engine's,
    in language `language`. `encoding` is how its server compresses (see
    serve.py); the files named in `held` it sends only once its user calls
    `self.server.release()`. `new_document`, a script the browser runs in
    every page before the page's own.

    An engine's class sets `engine` and `can`, the set of what it can be
    driven to do beyond the common means below: 'emulation' (a phone's
    screen, another pixel ratio under a running page, Chromium's DevTools),
    'touch' (a tap by touch input), 'languages' (another language without a
    new browser), 'throttle' (a slow network)."""
    engine = None
    can = frozenset()

    def __init__(self, site, language='ru-RU', encoding='precompressed', held=()):
        signal.signal(signal.SIGTERM, _end_on_signal)
        become_subreaper()
        self.server = serve.Server(site, encoding=encoding, held=held)
        self.language = language
        self.profile = tempfile.mkdtemp(prefix='solve3-%s-' % self.engine)

    def stop(self):
        try:
            self.quit()
        except Exception:
            pass
        finally:
            end_descendants()
            if self.server:
                self.server.stop()
            shutil.rmtree(self.profile, ignore_errors=True)

    # What each engine gives

    def quit(self):
        """Ends the browser and its driver."""
        raise NotImplementedError

    def js(self, script, *arguments):
        """What `script`, a function's body, returns with `arguments` as its
        arguments, a promise's once it settles: JSON's values only."""
        raise NotImplementedError

    def go(self, url):
        """Loads url and waits for its load event."""
        raise NotImplementedError

    def reload(self):
        """Loads the page again and waits for its load event."""
        raise NotImplementedError

    def keys(self, *keys):
        """Types each key (selenium's Keys, or text: each character a key)."""
        raise NotImplementedError

    def chord(self, modifier, key):
        raise NotImplementedError

    def pointer(self, steps, kind='mouse'):
        """One pointer's steps, in CSS pixels of the viewport:
        ('move', x, y), ('down', button), ('up', button), ('pause', ms), and
        the keys' ('key down', key) and ('key up', key) between them."""
        raise NotImplementedError

    def screenshot(self):
        """The viewport's picture, one pixel to a device pixel (a PIL image)."""
        raise NotImplementedError

    def element_picture(self, selector):
        """The first element `selector` finds, as the page shows it."""
        raise NotImplementedError

    def title(self):
        return self.js('return document.title')

    def transferred(self):
        """The bytes the page and everything it loaded took from the network."""
        return self.js('return performance.getEntriesByType("navigation").concat('
                       'performance.getEntriesByType("resource")).reduce((sum, e) => sum + e.transferSize, 0)')

    def wait(self, condition, timeout=TIMEOUT, message=''):
        return wait_for(condition, timeout, message)

    # The program

    def open(self):
        """Loads the page and waits for the form's first frame."""
        self.go(self.server.url)
        self.started()

    def started(self):
        """Waits for the page being loaded to show the form's first frame."""
        try:
            self.wait(lambda: self.js('return !!(window.solve3 && solve3.solve3State)'))
        except TimeoutException:
            said = self.js('const m = document.getElementById("message"); return m && !m.hidden ? m.textContent : ""')
            raise TimeoutException('the program did not start' + (': the page says %r' % said if said else ''))
        # Until the form's picture has handed over to it, clicks and keys
        # land on the picture's boxes.
        self.wait(lambda: self.js('return !document.getElementById("early")'),
                  message='the early form did not hand over to the program')
        self.wait(lambda: self.picture().getpixel((2, 2))[:3] == FORM_COLOUR,
                  message='the form was not drawn')

    def shown(self):
        """What the program shows, as the page reads it (solve3State), but
        every text and the selected one; None before the program runs."""
        return self.js('return window.solve3 ? solve3.solve3State(true) : null')

    def texts(self, *names):
        texts = self.shown()['texts']
        return [texts[name] for name in names]

    def form_rect(self):
        return self.js('const r = document.getElementById("form").getBoundingClientRect();'
                       'return [r.left, r.top, r.width, r.height];')

    def picture(self):
        """The form as the page shows it."""
        return self.element_picture('#form')

    def screen_picture(self):
        """The form as the screen shows it, one pixel to a device pixel: the
        browser's own zoom and the page's scaling on a phone counted."""
        screen = self.screenshot()
        scale, left, top, ratio = self.js('return [visualViewport.scale, visualViewport.offsetLeft,'
                                          ' visualViewport.offsetTop, devicePixelRatio]')
        form_left, form_top, _, _ = self.form_rect()
        width, height = self.js('const c = document.querySelector("#form canvas"); return [c.width, c.height];')
        x, y = round((form_left - left) * scale * ratio), round((form_top - top) * scale * ratio)
        return screen.crop((x, y, x + width, y + height))

    def click_at(self, x, y, kind='mouse'):
        """A click (a tap, with kind 'touch') at x, y of the form."""
        left, top, _, _ = self.form_rect()
        self.pointer([('move', int(left + x), int(top + y)), ('down', 0), ('up', 0)], kind)

    def click(self, name, kind='mouse'):
        left, top, width, height = LAYOUT[name]
        self.click_at(left + width // 2, top + height // 2, kind)

    def select_all(self):
        self.chord(Keys.CONTROL, 'a')

    def fill(self, name, text):
        """Clicks into the box, selects what it holds and types text over it."""
        self.click(name)
        self.wait(lambda: self.shown()['focus'] == name, message=name + ' took no focus')
        self.select_all()
        self.keys(Keys.BACKSPACE)
        if text:
            self.keys(text)
        self.wait(lambda: self.texts(name) == [text], message='%s does not read %r' % (name, text))

    def fill_matrix(self, texts):
        for name, text in zip(MATRIX, texts):
            self.fill(name, text)


class SeleniumBrowser(Browser):
    """An engine driven through its WebDriver server with selenium:
    self.driver, once the engine's class has made it."""
    driver = None

    def quit(self):
        if self.driver:
            self.driver.quit()

    def js(self, script, *arguments):
        return self.driver.execute_script(script, *arguments)

    def go(self, url):
        self.driver.get(url)

    def reload(self):
        self.driver.refresh()

    def title(self):
        return self.driver.title

    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()

    def chord(self, modifier, key):
        ActionChains(self.driver).key_down(modifier).send_keys(key).key_up(modifier).perform()

    def pointer(self, steps, kind='mouse'):
        # Each tick has an action of both sources, the other one's a pause.
        actions = ActionBuilder(self.driver, mouse=PointerInput(kind, kind))
        pointer, keys = actions.pointer_action, actions.key_action
        for step in steps:
            what = step[0]
            if what == 'move':
                pointer.move_to_location(step[1], step[2])
            elif what == 'down':
                pointer.pointer_down(step[1])
            elif what == 'up':
                pointer.pointer_up(step[1])
            elif what == 'pause':
                pointer.pause(step[1] / 1000)
            elif what == 'key down':
                keys.key_down(step[1])
            elif what == 'key up':
                keys.key_up(step[1])
            if what.startswith('key'):
                pointer.pause()
            else:
                keys.pause(step[1] / 1000 if what == 'pause' else 0)
        actions.perform()

    def screenshot(self):
        return Image.open(io.BytesIO(self.driver.get_screenshot_as_png())).convert('RGB')

    def element_picture(self, selector):
        png = self.driver.find_element('css selector', selector).screenshot_as_png
        return Image.open(io.BytesIO(png)).convert('RGB')


def try_out(browser_class):
    """An engine's driver run by itself, `python3 ENGINE.py SITE`: the
    program started in it once, the time it took and what it shows."""
    browser = browser_class(sys.argv[1])
    try:
        start = time.monotonic()
        browser.open()
        print('started in %.1f s' % (time.monotonic() - start), browser.shown())
    finally:
        browser.stop()
