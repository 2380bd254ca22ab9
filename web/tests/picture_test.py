#!/usr/bin/python3
"""The form's picture while the page changes under the running program: the
browser zoomed in and out, the device pixel ratio alone changed, a phone
turned, a pinch. Each state the running page reaches is compared with the
page opened afresh in that state, and the page's layer with the controls it
lies over."""
import base64
import io
import os
import unittest

from PIL import Image, ImageChops
from selenium.common.exceptions import TimeoutException

import browser
from browser import LAYOUT

TEXTS = {'Label1', 'Label2', 'Label3', 'Label4', 'Label5', 'X1', 'X2', 'X3', 'Label6'}
from program_test import STRONG

OUTPUT = os.environ.get('SOLVE3_TEST_OUTPUT', '.')
# Device pixels that may differ strongly from the fresh page's picture: the
# caret, blinking in a11, is a pixel wide and a box tall. A picture drawn for
# another ratio and scaled, or repainted in part, differs in thousands.
ALLOWED_PER_RATIO_SQUARED = 60


def zoomed(zoom):
    """The desktop browser's 900 by 800 device pixels at a zoom: the ratio
    and the page's size in CSS pixels change together, as Ctrl+plus does."""
    return (round(900 / zoom), round(800 / zoom), zoom, False)


def phone(ratio, sideways=False):
    """A phone 360 CSS pixels wide, upright or turned sideways."""
    return (740, 360, ratio, True) if sideways else (360, 740, ratio, True)


def allowed(ratio):
    return ALLOWED_PER_RATIO_SQUARED * max(1, ratio) ** 2


def strong_differences(reference, picture):
    """How many pixels differ by more than STRONG in a channel."""
    if reference.size != picture.size:
        return reference.width * reference.height
    red, green, blue = ImageChops.difference(reference, picture).split()
    largest = ImageChops.lighter(ImageChops.lighter(red, green), blue)
    return largest.point(lambda value: 255 if value > STRONG else 0).histogram()[255]


class ChangingPageTest(unittest.TestCase):
    """One browser for the class: the fresh pages first, each state's picture
    kept, then one running page taken through the states."""
    touch = False

    @classmethod
    def setUpClass(cls):
        if not browser.SITE:
            raise unittest.SkipTest('SOLVE3_SITE names no built site')
        cls.browser = browser.Browser()
        if cls.touch:
            cls.browser.cdp('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=5)
        cls.fresh = {}

    @classmethod
    def tearDownClass(cls):
        cls.browser.stop()

    def take(self, state):
        """Puts the browser in STATE, (width, height, ratio, phone), and waits
        for it to take effect."""
        width, height, ratio, mobile = state
        parameters = dict(width=width, height=height, deviceScaleFactor=ratio, mobile=mobile)
        if mobile:
            sideways = width > height
            parameters['screenOrientation'] = {'type': 'landscapePrimary' if sideways else 'portraitPrimary',
                                               'angle': 90 if sideways else 0}
        self.browser.emulate(**parameters)
        # A phone's page is as wide as its viewport asks; a desktop's as its window.
        wide = 'screen.width' if mobile else 'innerWidth'

        def taken():
            found_width, found_ratio = self.browser.js('return [%s, devicePixelRatio]' % wide)
            # The browser holds the ratio as a float: 0.9 reads 0.8999999761581421.
            return found_width == width and abs(found_ratio - ratio) < 1e-6
        self.browser.wait(taken, message='the browser did not take %s' % (state,))

    def settle(self, state):
        """Waits for a phone's page to scale itself to the form as the phone
        is held."""
        if state[3]:
            self.wait_until_the_page_is_scaled()

    def wait_until_the_page_is_scaled(self):
        """Upright, the page is scaled down until the form fits the screen's
        width; sideways there is room for it unscaled."""
        def scaled():
            scale, width, height = self.browser.js('return [visualViewport.scale, screen.width, screen.height]')
            if width > height:
                return scale == 1
            left, _, form_width, _ = self.browser.form_rect()
            return (left + form_width) * scale <= width + 0.5
        self.browser.wait(scaled, message='the page did not scale itself to the form')

    def open_in(self, state, box):
        """Opens the program in STATE, with its error box open if BOX."""
        self.take(state)
        self.browser.open()
        self.settle(state)
        if box:
            self.browser.click('Button1')
            self.browser.box()

    def fresh_picture(self, state, box=False):
        """The picture of a page opened in STATE, once it no longer changes."""
        if (state, box) not in self.fresh:
            self.open_in(state, box)
            last = {'picture': self.browser.screen_picture()}

            def steady():
                previous, last['picture'] = last['picture'], self.browser.screen_picture()
                return strong_differences(previous, last['picture']) <= allowed(state[2])
            self.browser.wait(steady, message='the picture did not settle')
            self.fresh[state, box] = last['picture']
        return self.fresh[state, box]

    def assert_drawn_as_fresh(self, state, name, box=False):
        """Waits for the running page's picture to be the fresh one's, to a
        caret; saves both where it is not."""
        reference = self.fresh[state, box]
        last = {}

        def same():
            last['picture'] = self.browser.screen_picture()
            last['count'] = strong_differences(reference, last['picture'])
            return last['count'] <= allowed(state[2])
        try:
            self.browser.wait(same)
        except TimeoutException:
            last['picture'].save(os.path.join(OUTPUT, 'web-running-%s.png' % name))
            reference.save(os.path.join(OUTPUT, 'web-fresh-%s.png' % name))
            self.fail('%d pixels unlike the fresh page (%s pictures %s, %s)'
                      % (last['count'], name, last['picture'].size, reference.size))

    def assert_layer_over_the_controls(self):
        """The canvas fills the form, and each control's element lies where
        the form draws the control."""
        rects = self.browser.js(
            'const f = document.getElementById("form").getBoundingClientRect();'
            'const at = (e) => { const r = e.getBoundingClientRect();'
            '  return [r.left - f.left, r.top - f.top, r.width, r.height]; };'
            'const rects = {canvas: at(document.querySelector("#form canvas"))};'
            'for (const name of arguments[0]) rects[name] = at(document.getElementById("mirror-" + name));'
            'return rects;', list(LAYOUT))
        expected = dict(LAYOUT, canvas=(0, 0, 442, 446))
        for name, rect in expected.items():
            found = rects[name]
            msg = '%s at %s, drawn at %s' % (name, found, rect)
            for i in (0, 2):
                self.assertAlmostEqual(found[i], rect[i], delta=0.5, msg=msg)
            if name in TEXTS:
                # A label beside a box spans the box's line, its text in the
                # middle, so that a screen reader reads them as one line.
                self.assertLessEqual(found[1], rect[1] + 0.5, msg)
                self.assertGreaterEqual(found[1] + found[3], rect[1] + rect[3] - 0.5, msg)
            else:
                for i in (1, 3):
                    self.assertAlmostEqual(found[i], rect[i], delta=0.5, msg=msg)

    def run_through(self, states, name, box=False):
        """Opens the page in the first state and takes it through the rest
        while it runs, each drawn as a fresh page in that state draws it."""
        for state in states:
            self.fresh_picture(state, box)
        self.open_in(states[0], box)
        for step, state in enumerate(states[1:], 1):
            with self.subTest(step=step, state=state):
                self.take(state)
                self.settle(state)
                self.assert_drawn_as_fresh(state, '%s-%d' % (name, step), box)
                self.assert_layer_over_the_controls()


class DesktopChangesTest(ChangingPageTest):
    """A desktop browser zoomed, and its window taken to a screen of another
    ratio, while the program runs."""

    def test_zoomed_in_and_out_in_steps(self):
        zooms = [1, 1.25, 1.5, 2, 3, 2, 1.5, 1.25, 1, 0.9, 0.75, 0.67, 0.5, 0.67, 0.75, 0.9, 1]
        self.run_through([zoomed(zoom) for zoom in zooms], 'zoom')

    def test_the_ratio_alone_changed_both_ways(self):
        states = [(900, 800, 1, False), (900, 800, 2, False), (900, 800, 1, False)]
        # The error box is a window of its own over the form's.
        for name, box in [('ratio', False), ('ratio-box', True)]:
            with self.subTest(name):
                self.run_through(states, name, box)


class PhoneChangesTest(ChangingPageTest):
    """A phone turned sideways and back, and pinched, while the program runs."""
    touch = True

    def test_turned_sideways_and_back(self):
        for ratio in [1, 2, 3]:
            with self.subTest(ratio=ratio):
                self.run_through([phone(ratio), phone(ratio, sideways=True), phone(ratio)], 'turned-%d' % ratio)

    def test_pinched_to_two_and_back(self):
        upright = phone(3)
        # Pinched, Qt draws the form at the browser's own ratio, no finer,
        # and the browser magnifies that: a desktop page at the ratio draws
        # the same pixels.
        desktop = (900, 800, 3, False)
        self.fresh_picture(desktop)
        self.fresh_picture(upright)
        self.open_in(upright, False)
        scale = self.browser.js('return visualViewport.scale')
        try:
            self.browser.cdp('Emulation.setPageScaleFactor', pageScaleFactor=2)
            self.browser.wait(lambda: self.browser.js('return visualViewport.scale') == 2,
                              message='the page did not take the pinch')
            self.assert_shown_part_drawn_as(desktop, 'pinched')
            self.assert_layer_over_the_controls()
        finally:
            self.browser.cdp('Emulation.setPageScaleFactor', pageScaleFactor=scale)
        self.wait_until_the_page_is_scaled()
        self.assert_drawn_as_fresh(upright, 'pinch-back')
        self.assert_layer_over_the_controls()

    def assert_shown_part_drawn_as(self, state, name):
        """Waits for the part of the form on screen, brought back from the
        browser's magnification to the canvas's pixels, to be the fresh
        page's in STATE, to a caret; saves it where it is not."""
        reference, ratio = self.fresh[state, False], state[2]
        last = {}

        def same():
            png = base64.b64decode(self.browser.cdp('Page.captureScreenshot', format='png')['data'])
            screen = Image.open(io.BytesIO(png)).convert('RGB')
            scale, left, top, device = self.browser.js('return [visualViewport.scale, visualViewport.offsetLeft,'
                                                       ' visualViewport.offsetTop, devicePixelRatio]')
            form_left, form_top, _, _ = self.browser.form_rect()
            shown = scale * device
            # The form's part on screen, in its own CSS pixels.
            u0, v0 = max(0, left - form_left), max(0, top - form_top)
            u1 = min(442, left - form_left + screen.width / shown)
            v1 = min(446, top - form_top + screen.height / shown)
            x0, y0 = round((form_left + u0 - left) * shown), round((form_top + v0 - top) * shown)
            part = reference.crop(tuple(round(c * ratio) for c in (u0, v0, u1, v1)))
            last['picture'] = screen.crop((x0, y0, x0 + round((u1 - u0) * shown), y0 + round((v1 - v0) * shown)))
            last['count'] = strong_differences(part, last['picture'].resize(part.size, Image.BOX))
            return last['count'] <= allowed(ratio)
        try:
            self.browser.wait(same)
        except TimeoutException:
            last['picture'].save(os.path.join(OUTPUT, 'web-running-%s.png' % name))
            self.fail('%d pixels unlike the fresh page (%s)' % (last['count'], name))


if __name__ == '__main__':
    browser.run()
