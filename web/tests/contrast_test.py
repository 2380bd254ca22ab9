#!/usr/bin/python3
"""The page in the user's own colours, as the browser forces them, light and
dark: the program's form and the early one before it, measured in pixels of
the screen, their texts against their fills (4.5:1) and the boxes' and
buttons' edges against the form around them (3:1). And the early form's
focus, which must show where the keyboard is while the program loads."""
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

import browser
from browser import LAYOUT, Browser

WASM = 'solve3.wasm'
BOXES = ['a11', 'a22', 'b3']
BUTTONS = ['Button1', 'Button3', 'Button4']
LABELS = ['Label1', 'Label2', 'Label6']
# Not a11, which holds the focus as the program starts: its frame is the
# focus's.
EDGES = ['a22', 'b3', 'Delta'] + BUTTONS


def luminance(colour):
    def linear(channel):
        c = channel / 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    red, green, blue = colour[:3]
    return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue)


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def region(picture, left, top, width, height):
    return [picture.getpixel((x, y)) for y in range(top, top + height) for x in range(left, left + width)]


def text_on_fill(picture, name):
    """A control's inside, within its frame: the colour most of it has, and
    how far the pixel that stands out most from it does."""
    left, top, width, height = LAYOUT[name]
    inset = 0 if name.startswith('Label') else 3
    pixels = region(picture, left + inset, top + inset, width - 2 * inset, height - 2 * inset)
    fill = max(set(pixels), key=pixels.count)
    return fill, max(contrast(pixel, fill) for pixel in pixels)


def edge(picture, name):
    """How well a control's outline stands out from the form around it: on
    each side, along its length, the strongest of its two outer pixels
    against the form's colour two pixels outside; the middle of those, and
    the weakest side."""
    left, top, width, height = LAYOUT[name]
    right, bottom = left + width - 1, top + height - 1
    outside = picture.getpixel((left - 3, top + height // 2))

    def side(points):
        strengths = sorted(max(contrast(picture.getpixel(p), outside) for p in pair) for pair in points)
        return strengths[len(strengths) // 2]
    return min(side([((x, top), (x, top + 1)) for x in range(left + 3, right - 2)]),
               side([((x, bottom), (x, bottom - 1)) for x in range(left + 3, right - 2)]),
               side([((left, y), (left + 1, y)) for y in range(top + 3, bottom - 2)]),
               side([((right, y), (right - 1, y)) for y in range(top + 3, bottom - 2)]))


class Measured:
    def assert_reads(self, picture, where):
        texts = {name: text_on_fill(picture, name) for name in BOXES + BUTTONS + LABELS}
        edges = {name: edge(picture, name) for name in EDGES}
        weakest_text = min(texts, key=lambda name: texts[name][1])
        weakest_edge = min(edges, key=edges.get)
        # The figures, for the record.
        print(f'\n{where}: weakest text {texts[weakest_text][1]:.2f}:1 ({weakest_text}),'
              f' weakest edge {edges[weakest_edge]:.2f}:1 ({weakest_edge})', end=' ')
        for name, (fill, strongest) in texts.items():
            self.assertGreaterEqual(strongest, 4.5, f'{where}: {name}, text on {fill}')
        for name, strength in edges.items():
            self.assertGreaterEqual(strength, 3.0, f"{where}: {name}'s edge")


class ForcedColoursTest(unittest.TestCase, Measured):
    """A browser of its own for each scheme, forced before the page loads."""
    scheme = 'light'

    def setUp(self):
        if not browser.SITE:
            self.skipTest('SOLVE3_SITE names no built site')

    def open_forced(self, held=()):
        chrome = Browser(held=held)
        self.addCleanup(chrome.stop)
        chrome.cdp('Emulation.setEmulatedMedia', features=[
            {'name': 'forced-colors', 'value': 'active'}, {'name': 'prefers-color-scheme', 'value': self.scheme}])
        chrome.driver.get(chrome.server.url)
        self.assertTrue(chrome.js('return matchMedia("(forced-colors: active)").matches'))
        canvas = chrome.js('const e = document.createElement("i"); e.style.color = "Canvas"; document.body.append(e);'
                           'const c = getComputedStyle(e).color; e.remove(); return c.match(/\\d+/g).map(Number)')
        return chrome, tuple(canvas)

    def test_the_program_draws_in_the_users_colours(self):
        chrome, canvas = self.open_forced()
        chrome.wait(lambda: chrome.js('return !!(window.solve3 && solve3.solve3State) && !document.getElementById("early")'),
                    message='the program did not start')
        # The form takes the user's window colour, not its own lavender.
        chrome.wait(lambda: chrome.picture().getpixel((2, 2)) == canvas,
                    message=f'the form was not drawn in the window colour {canvas}')
        self.assert_reads(chrome.picture(), f'the program, forced {self.scheme}')

    def test_the_early_form_draws_in_the_users_colours(self):
        chrome, canvas = self.open_forced(held=(WASM,))
        chrome.wait(lambda: chrome.js('return !!document.querySelector("#early [data-control=b3]")'),
                    message='the early form did not show')
        self.assertFalse(chrome.js('return !!window.solve3'), 'the program started with its wasm held back')
        picture = chrome.picture()
        self.assertEqual(picture.getpixel((2, 2)), canvas)
        self.assert_reads(picture, f'the early form, forced {self.scheme}')


class DarkForcedColoursTest(ForcedColoursTest):
    scheme = 'dark'


@unittest.skipUnless(browser.SITE, 'SOLVE3_SITE names no built site')
class EarlyFocusTest(unittest.TestCase):
    """Tab onto the early form's button while the program loads: a ring
    round it of at least a one-pixel ring's count of pixels, each 3:1 from
    what was there."""

    def test_tab_onto_the_early_button_shows_a_ring(self):
        chrome = Browser(held=(WASM,))
        self.addCleanup(chrome.stop)
        chrome.driver.get(chrome.server.url)
        chrome.wait(lambda: chrome.js('return !!document.querySelector("#early [data-control=b3]")'),
                    message='the early form did not show')
        # Into the form by the keyboard, to b3, the last box; Tab then goes
        # to «Решить Крамером».
        ActionChains(chrome.driver).send_keys(Keys.TAB).perform()
        chrome.js('document.querySelector("#early [data-control=b3]").focus()')
        before = chrome.picture()
        ActionChains(chrome.driver).send_keys(Keys.TAB).perform()
        chrome.wait(lambda: chrome.js('return document.activeElement.dataset.control') == 'Button1',
                    message='Tab did not reach the button')
        left, top, width, height = LAYOUT['Button1']
        one_pixel_ring = 2 * (width + height) + 4

        def ringed():
            after = chrome.picture()
            changed = [(x, y) for y in range(top - 4, top + height + 4) for x in range(left - 4, left + width + 4)
                       if contrast(after.getpixel((x, y)), before.getpixel((x, y))) >= 3]
            ringed.count = len(changed)
            return len(changed) >= one_pixel_ring
        ringed.count = 0
        try:
            chrome.wait(ringed)
        except Exception:
            self.fail(f'{ringed.count} pixels changed by 3:1, fewer than the {one_pixel_ring} of a one-pixel ring')


if __name__ == '__main__':
    browser.run()
