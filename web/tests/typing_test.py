#!/usr/bin/python3
"""Typing on a touch screen as phone keyboards deliver text: whole insertions,
composition, editing keys, the browser's own paste; under a phone's user agent
and with the desktop site. Each case is read back from the form's box."""
import unittest

import browser
from program_test import PhoneBrowserTest

# Key events as a phone's keyboard sends them for its editing keys.
KEYS = {
    'Backspace': ('Backspace', 8), 'Delete': ('Delete', 46), 'Home': ('Home', 36), 'End': ('End', 35),
    'ArrowLeft': ('ArrowLeft', 37), 'ArrowRight': ('ArrowRight', 39),
}

# Each case: what the keyboard does in an emptied box, and what the box then
# holds. A step is text inserted at once, a key, or a composition: the
# keyboard's guesses as the word grows, then the word committed.
CASES = [
    ('a whole insertion', [('insert', '-1x')], '-1x'),
    ('Cyrillic', [('insert', 'абв')], 'абв'),
    ('a composed word, committed once', [('compose', ['п', 'пр', 'при']), ('insert', 'при')], 'при'),
    ('Backspace and Delete', [('insert', '12345'), ('key', 'ArrowLeft'), ('key', 'ArrowLeft'),
                              ('key', 'Backspace'), ('key', 'Delete')], '125'),
    ('arrows move the cursor', [('insert', '13'), ('key', 'ArrowLeft'), ('insert', '2'),
                                ('key', 'ArrowRight'), ('insert', '4')], '1234'),
    ('Home and End', [('insert', '23'), ('key', 'Home'), ('insert', '1'), ('key', 'End'), ('insert', '4')],
     '1234'),
    ('the browser menu pastes', [('paste', '-12')], '-12'),
]


class TouchTypingTest(PhoneBrowserTest):
    """With the desktop site on a touch screen: Chromium's own user agent."""

    def key(self, key, modifiers=0, commands=()):
        code, number = KEYS[key] if key in KEYS else ('Key' + key.upper(), ord(key.upper()))
        for kind in ('rawKeyDown', 'keyUp'):
            self.browser.cdp('Input.dispatchKeyEvent', type=kind, key=key, code=code, modifiers=modifiers,
                             windowsVirtualKeyCode=number, nativeVirtualKeyCode=number,
                             commands=list(commands) if kind == 'rawKeyDown' else [])

    def step(self, kind, what):
        if kind == 'insert':
            self.browser.cdp('Input.insertText', text=what)
        elif kind == 'key':
            self.key(what)
        elif kind == 'compose':
            for text in what:
                self.browser.cdp('Input.imeSetComposition', text=text, selectionStart=len(text),
                                 selectionEnd=len(text))
        elif kind == 'paste':
            origin = self.browser.server.url.rstrip('/')
            self.browser.cdp('Browser.grantPermissions', origin=origin,
                             permissions=['clipboardReadWrite', 'clipboardSanitizedWrite'])
            self.browser.js('return navigator.clipboard.writeText(arguments[0])', what)
            # What the browser's own Paste does, from its menu or a long press.
            self.key('v', modifiers=2, commands=['paste'])

    def tap_into(self, name):
        """Taps the box and empties it as a phone user would: select all, erase."""
        self.tap(name)
        self.browser.wait(lambda: self.browser.shown()['focus'] == name, message=name + ' took no focus')
        # The page's own box has the focus, which brings up the keyboard.
        self.assertEqual(self.browser.js('return document.activeElement.getAttribute("aria-label")'), name)
        self.key('a', modifiers=2, commands=['selectAll'])
        self.key('Backspace')
        self.browser.wait(lambda: self.browser.texts(name) == [''], message=name + ' was not emptied')

    def test_what_the_keyboard_delivers_reaches_the_box_as_typed(self):
        for case, steps, expected in CASES:
            with self.subTest(case):
                self.browser.open()
                # a11 has the focus at start: the first tap on it still brings the keyboard.
                name = 'a11' if case == CASES[0][0] else 'b2'
                self.tap_into(name)
                for kind, what in steps:
                    self.step(kind, what)
                self.browser.wait(lambda: self.browser.texts(name) == [expected],
                                  message='%s reads %r' % (name, self.browser.texts(name)))

    def test_a_tap_on_the_button_takes_the_keyboard_away_and_acts_once(self):
        self.tap_into('a12')
        self.tap('Button1')
        self.assertEqual(self.browser.box()['text'], "'a11' is not a valid integer value.")
        self.assertNotEqual(self.browser.js('return document.activeElement.tagName'), 'INPUT')
        # The box's OK, tapped, closes it; no second box follows.
        self.browser.wait(lambda: self.browser.js('return !!document.querySelector("[role=dialog] button")'))
        ok = self.browser.js('const r = document.querySelector("[role=dialog] button").getBoundingClientRect();'
                             'return [r.left + r.width / 2, r.top + r.height / 2];')
        self.tap_at({'x': ok[0], 'y': ok[1]})
        self.browser.wait(lambda: not self.browser.shown().get('box'), message='the box stayed open')
        self.browser.js('return new Promise((done) => setTimeout(done, 100))')
        self.assertFalse(self.browser.shown().get('box'))


class AndroidTypingTest(TouchTypingTest):
    """Android's Chrome, which Qt's own input context took for a phone."""
    user_agent = ('Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) '
                  'Chrome/131.0.0.0 Mobile Safari/537.36', 'Linux armv8l')


class IPhoneTypingTest(TouchTypingTest):
    """An iPhone's Safari."""
    user_agent = ('Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 '
                  '(KHTML, like Gecko) Version/17.5 Mobile/15E148 Safari/604.1', 'iPhone')


if __name__ == '__main__':
    browser.run()
