"""The program as a user meets it in a browser: a built site served on
127.0.0.1 and opened in a headless Chromium driven through chromedriver. The
site's build takes the early form's picture with it (early-form.py), the
browser tests drive the page with it (through tests/browser.py), and so do
the benchmarks and the README's picture.

Each Browser has a server, a driver and a browser of its own, and ends all
three when it stops, whatever happened; the processes are started in a session
of their own, so that none outlives its user, even one Chromium's own clean-up
missed.
"""
import base64
import io
import os
import signal
import sys
import tempfile
import shutil
import time

from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, '..', 'tools'))
import serve  # noqa: E402
# Chromium's crash handler leaves its parent behind: its orphans come here
# to be reaped, not to init.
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


class Browser:
    """The site in folder `site`, served, in a fresh headless Chromium, in
    language `language`, optionally a phone's screen: `device` is (width,
    height, scale, touch); `user_agent` is (user agent, navigator.platform)
    when not Chromium's own. `encoding` is how its server compresses (see
    serve.py); the files named in `held` it sends only once its user calls
    `self.server.release()`. `new_document`, a script the browser runs in
    every page before the page's own."""

    def __init__(self, site, language='ru-RU', device=None, user_agent=None, encoding='precompressed', held=(),
                 new_document=None):
        signal.signal(signal.SIGTERM, _end_on_signal)
        become_subreaper()
        self.server = None
        self.driver = None
        self.service = None
        self.profile = tempfile.mkdtemp(prefix='solve3-chromium-')
        self.user_agent = user_agent
        try:
            self.server = serve.Server(site, encoding=encoding, held=held)
            options = webdriver.ChromeOptions()
            options.binary_location = '/usr/bin/chromium'
            # Chromium refuses to start as root inside its sandbox; a user keeps it.
            if os.geteuid() == 0:
                options.add_argument('--no-sandbox')
            for argument in ['--headless=new', '--enable-unsafe-swiftshader',
                             '--user-data-dir=' + self.profile, '--window-size=900,800',
                             '--hide-scrollbars', '--no-first-run', '--no-default-browser-check',
                             '--disable-background-networking', '--disable-dev-shm-usage',
                             '--disable-extensions', '--force-device-scale-factor=1']:
                options.add_argument(argument)
            self.service = Service('/usr/bin/chromedriver', popen_kw={'start_new_session': True})
            self.driver = webdriver.Chrome(service=self.service, options=options)
            self.set_language(language)
            if new_document:
                self.cdp('Page.addScriptToEvaluateOnNewDocument', source=new_document)
            if device:
                width, height, scale, touch = device
                self.cdp('Emulation.setDeviceMetricsOverride', width=width, height=height,
                         deviceScaleFactor=scale, mobile=touch)
                if touch:
                    self.cdp('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=5)
                # Chromium applies the phone's screen in its own time; a page
                # loaded before then lays itself out for the desktop's.
                self.wait(lambda: self.js('return screen.width') == width,
                          message="the phone's screen did not take effect")
        except BaseException:
            self.stop()
            raise

    def stop(self):
        try:
            if self.driver:
                self.driver.quit()
        except Exception:
            pass
        finally:
            end_descendants()
            if self.server:
                self.server.stop()
            shutil.rmtree(self.profile, ignore_errors=True)

    def cdp(self, command, **parameters):
        return self.driver.execute_cdp_cmd(command, parameters)

    def throttle(self, bytes_per_second=None, latency=0, upload=None, offline=False):
        """The network as slow as given, in bytes a second down and up and ms
        a round trip; as fast as it goes where a speed is not given."""
        self.cdp('Network.enable')
        self.cdp('Network.emulateNetworkConditions', offline=offline, latency=latency,
                 downloadThroughput=bytes_per_second or -1, uploadThroughput=upload or -1)

    def transferred(self):
        """The bytes the page and everything it loaded took from the network."""
        return self.js('return performance.getEntriesByType("navigation").concat('
                       'performance.getEntriesByType("resource")).reduce((sum, e) => sum + e.transferSize, 0)')

    def set_language(self, language):
        """What the page reads as the browser's languages from now on."""
        self.cdp('Emulation.setLocaleOverride', locale=language)
        if self.user_agent:
            user_agent, platform = self.user_agent
            self.cdp('Emulation.setUserAgentOverride', userAgent=user_agent, acceptLanguage=language,
                     platform=platform)
        else:
            user_agent = self.driver.execute_script('return navigator.userAgent')
            self.cdp('Emulation.setUserAgentOverride', userAgent=user_agent, acceptLanguage=language)

    def wait(self, condition, timeout=TIMEOUT, message=''):
        return WebDriverWait(self.driver, timeout, poll_frequency=0.05).until(lambda driver: condition(), message)

    def js(self, script, *arguments):
        return self.driver.execute_script(script, *arguments)

    # The program

    def open(self):
        """Loads the page and waits for the form's first frame."""
        self.driver.get(self.server.url)
        self.started()

    def started(self):
        """Waits for the page being loaded to show the form's first frame."""
        self.wait(lambda: self.js('return !!(window.solve3 && solve3.solve3State)'),
                  message='the program did not start')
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
        png = self.driver.find_element('id', 'form').screenshot_as_png
        return Image.open(io.BytesIO(png)).convert('RGB')

    def screen_picture(self):
        """The form as the screen shows it, one pixel to a device pixel: the
        browser's own zoom and the page's scaling on a phone counted."""
        png = base64.b64decode(self.cdp('Page.captureScreenshot', format='png')['data'])
        screen = Image.open(io.BytesIO(png)).convert('RGB')
        scale, left, top, ratio = self.js('return [visualViewport.scale, visualViewport.offsetLeft,'
                                          ' visualViewport.offsetTop, devicePixelRatio]')
        form_left, form_top, _, _ = self.form_rect()
        width, height = self.js('const c = document.querySelector("#form canvas"); return [c.width, c.height];')
        x, y = round((form_left - left) * scale * ratio), round((form_top - top) * scale * ratio)
        return screen.crop((x, y, x + width, y + height))

    def click_at(self, x, y):
        left, top, _, _ = self.form_rect()
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(int(left + x), int(top + y)).click()
        actions.perform()

    def click(self, name):
        left, top, width, height = LAYOUT[name]
        self.click_at(left + width // 2, top + height // 2)

    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()

    def chord(self, modifier, key):
        ActionChains(self.driver).key_down(modifier).send_keys(key).key_up(modifier).perform()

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
