"""The browser tests' layer over the site's browser drivers (web/engine.py and
an engine's own: chromium.py, firefox.py, webkit.py): the table of engines,
the site the tests run on, the media queries a ratio change tells, what a
screen reader is handed, the error box, and one browser to a test class.

A test runs in the engine SOLVE3_ENGINE names (Chromium unless it names
another); a test that needs what an engine's driver cannot do (`needs`)
skips there, saying what.
"""
import functools
import os
import subprocess
import sys
import unittest

from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import chromium  # noqa: E402
import firefox  # noqa: E402
import webkit  # noqa: E402
import engine  # noqa: E402
from engine import FORM_COLOUR, LAYOUT, MATRIX  # noqa: E402,F401  (the tests name them from here)

SITE = os.environ.get('SOLVE3_SITE', '')
ENGINE = os.environ.get('SOLVE3_ENGINE', 'chromium')
# What a test may need of an engine's driver, and why an engine without it skips.
NEEDS = {
    'emulation': "the engine's driver emulates no device (Chromium's DevTools do)",
    'touch': 'the engine here is no touch device',
    'languages': "the engine takes its languages only as it starts",
    'throttle': "the engine's driver cannot slow its network (Chromium's DevTools can)",
    'ratio': "the engine tells the page no zoom or ratio but 1 (WebKitGTK's zoom leaves devicePixelRatio at 1,"
             " the resolution media query at 1dppx, and has no devicePixelContentBoxSize)",
    'cdp': "Chromium's DevTools only",
}


def needs(*what):
    """Skips the test (or every test of the class) in an engine whose driver
    cannot do all of `what` (see NEEDS)."""
    def decorate(test):
        if isinstance(test, type):
            test.needs = frozenset(getattr(test, 'needs', ())) | frozenset(what)
            return test

        @functools.wraps(test)
        def run(self, *arguments, **keywords):
            missing = [w for w in what if w not in self.browser.can]
            if missing:
                self.skipTest('%s: %s' % (self.browser.engine, NEEDS[missing[0]]))
            return test(self, *arguments, **keywords)
        return run
    return decorate

# Chromium's device emulation changes the device pixel ratio under a page
# without the events a browser fires for it. When the page's size changes
# with the ratio (a zoom, a phone turned) the emulation fires them all: the
# window's resize, the visual viewport's and the change of each media query
# list whose answer changed. When the ratio alone changes (a window taken to
# a screen of another ratio) a browser fires only the media queries' changes,
# and the emulation none, though their answers follow. Browser.emulate tells
# the lists the emulation left out, as the browser would: each page notes
# the lists it makes (a script of the test's own, run before the page's),
# their answers are noted before the change, and a list the emulation does
# not tell itself is told after it, if its answer changed.
WATCH_MEDIA = """(function () {
  const lists = [];
  const matchMedia = window.matchMedia;
  window.matchMedia = function (query) {
    const list = matchMedia.call(window, query);
    lists.push(list);
    return list;
  };
  let noted = [];
  window.testMedia = {
    note() {
      noted = lists.map((list) => {
        const one = {list: list, matches: list.matches, told: false};
        one.listener = () => { one.told = true; };
        list.addEventListener('change', one.listener);
        return one;
      });
    },
    tell() {
      for (const one of noted) {
        one.list.removeEventListener('change', one.listener);
        if (!one.told && one.list.matches !== one.matches)
          one.list.dispatchEvent(new MediaQueryListEvent('change', {media: one.list.media, matches: one.list.matches}));
      }
      noted = [];
    },
  };
})();"""


class Tested:
    """What the tests read of the program, in every engine."""

    def box(self):
        return self.wait(lambda: self.shown().get('box'), message='no error box')

    def close_box(self):
        self.keys(Keys.SPACE)
        self.wait(lambda: not self.shown().get('box'), message='the box stayed open')

    def copy(self, text):
        """Text on the clipboard, as another program copies it: the one of
        the browser's own X display."""
        subprocess.run(['xclip', '-selection', 'clipboard', '-i'], input=text.encode(), env=self.xvfb.environment,
                       check=True)

    def paste(self, text):
        """Text pasted by Ctrl+V where the focus is, from the clipboard."""
        self.copy(text)
        self.chord(Keys.CONTROL, 'v')

    def click_element(self, selector):
        """A click of the mouse on the middle of the page's element."""
        x, y = self.js('const r = document.querySelector(arguments[0]).getBoundingClientRect();'
                       'return [r.left + r.width / 2, r.top + r.height / 2];', selector)
        self.pointer([('move', round(x), round(y)), ('down', 0), ('up', 0)])


class Chromium(Tested, chromium.Browser):
    """chromium.Browser on SITE unless `site` names another folder, its
    pages' media query lists watched (see WATCH_MEDIA)."""
    can = chromium.Browser.can | {'cdp'}

    def copy(self, text):
        # Headless Chromium's clipboard is its own, written by the page.
        origin = self.server.url.rstrip('/')
        self.cdp('Browser.grantPermissions', origin=origin,
                 permissions=['clipboardReadWrite', 'clipboardSanitizedWrite'])
        self.js('return navigator.clipboard.writeText(arguments[0])', text)

    def tap_at(self, point):
        """A finger down and up at POINT, {'x': …, 'y': …} in CSS pixels."""
        self.cdp('Input.dispatchTouchEvent', type='touchStart', touchPoints=[point])
        self.cdp('Input.dispatchTouchEvent', type='touchEnd', touchPoints=[])

    def insert_text(self, text):
        """Text as a phone's keyboard delivers it: at once."""
        self.cdp('Input.insertText', text=text)

    def set_ratio(self, ratio):
        """The device pixel ratio pages load at from now on, the window's size kept."""
        width, height = engine.WINDOW
        self.cdp('Emulation.setDeviceMetricsOverride', width=width, height=height, deviceScaleFactor=ratio,
                 mobile=False)

    def __init__(self, language='ru-RU', device=None, user_agent=None, site=None, encoding='precompressed',
                 held=()):
        super().__init__(site or SITE, language, device, user_agent, encoding, held, new_document=WATCH_MEDIA)

    def emulate(self, **metrics):
        """Emulation.setDeviceMetricsOverride with these metrics under the
        running page, with the events a browser fires for the change (see
        WATCH_MEDIA), once the page has the new ratio."""
        self.js('if (window.testMedia) testMedia.note();')
        self.cdp('Emulation.setDeviceMetricsOverride', **metrics)
        ratio = metrics['deviceScaleFactor']
        # The browser holds the ratio as a float: 0.9 reads 0.8999999761581421.
        self.wait(lambda: abs(self.js('return devicePixelRatio') - ratio) < 1e-6,
                  message='the page did not take the ratio %s' % ratio)
        # What the emulation fires, it fires as it makes the next frame.
        self.driver.execute_async_script(
            'const done = arguments[arguments.length - 1];'
            'requestAnimationFrame(() => requestAnimationFrame(() => done()));')
        self.js('if (window.testMedia) testMedia.tell();')

    def accessibility_tree(self):
        """What the browser hands to screen readers, in the page's order: a
        (depth, role, name, value, description) row for each node that says
        something, leaving out the text inside a box, a button, a heading or
        a paragraph, which their own row carries; and which row has the focus."""
        nodes = self.cdp('Accessibility.getFullAXTree')['nodes']
        by_id = {node['nodeId']: node for node in nodes}
        rows, focused = [], None

        def value(node, field):
            return node.get(field, {}).get('value') or ''

        def walk(node_id, depth):
            nonlocal focused
            node = by_id[node_id]
            role = value(node, 'role')
            if not node.get('ignored') and role not in ('generic', 'none', 'InlineTextBox', 'RootWebArea', 'main'):
                properties = {p['name']: p['value'].get('value') for p in node.get('properties', [])}
                if properties.get('focused'):
                    focused = len(rows)
                rows.append((depth, role, value(node, 'name'), value(node, 'value'), value(node, 'description')))
                if role in ('textbox', 'button', 'heading', 'paragraph', 'StaticText'):
                    return
                depth += 1
            for child in node.get('childIds', []):
                walk(child, depth)

        walk(nodes[0]['nodeId'], 0)
        return rows, (rows[focused] if focused is not None else None)



class Firefox(Tested, firefox.Browser):
    def __init__(self, language='ru-RU', device=None, user_agent=None, site=None, encoding='precompressed',
                 held=(), phone=None, environment=None):
        super().__init__(site or SITE, language, phone, encoding, held, new_document=WATCH_MEDIA,
                         environment=environment)


    def tap_at(self, point):
        self.pointer([('move', round(point['x']), round(point['y'])), ('down', 0), ('up', 0)], 'touch')

    def insert_text(self, text):
        self.keys(text)


class FirefoxPhone(Firefox):
    """Firefox as a phone's: touch events, Android's user agent, a phone's width."""
    engine = 'firefox-phone'
    can = Firefox.can | {'touch'}

    def __init__(self, language='ru-RU', device=None, user_agent=None, site=None, encoding='precompressed',
                 held=()):
        super().__init__(language, site=site, encoding=encoding, held=held, phone=(360, 740))


class WebKit(Tested, webkit.Browser):
    def __init__(self, language='ru-RU', device=None, user_agent=None, site=None, encoding='precompressed',
                 held=(), environment=None):
        super().__init__(site or SITE, language, encoding, held, new_document=WATCH_MEDIA, environment=environment)


# The table of engines: the browser tests' ctest names end in these.
ENGINES = {'chromium': Chromium, 'firefox': Firefox, 'firefox-phone': FirefoxPhone, 'webkit': WebKit}


def Browser(language='ru-RU', device=None, user_agent=None, site=None, encoding='precompressed', held=()):
    """A browser of SOLVE3_ENGINE's engine (see ENGINES) on SITE unless
    `site` names another folder; `device` and `user_agent` as
    chromium.Browser takes them, in Chromium only."""
    return ENGINES[ENGINE](language, device, user_agent, site, encoding, held)


class BrowserTest(unittest.TestCase):
    """One browser for the class; each test opens the program afresh."""
    language = 'ru-RU'
    device = None
    user_agent = None
    needs = frozenset()

    @classmethod
    def setUpClass(cls):
        if not SITE:
            raise unittest.SkipTest('SOLVE3_SITE names no built site')
        missing = [w for w in sorted(cls.needs) if w not in ENGINES[ENGINE].can]
        if missing:
            raise unittest.SkipTest('%s: %s' % (ENGINE, NEEDS[missing[0]]))
        cls.browser = Browser(cls.language, cls.device, cls.user_agent)

    @classmethod
    def tearDownClass(cls):
        cls.browser.stop()

    def setUp(self):
        self.browser.open()


def run():
    unittest.main(verbosity=2)
