#!/usr/bin/python3
"""A megabyte pasted into a11, then typed into and moved through with the
keys: the text, the caret and the selection the form ends with, and what
the page's box shows of them, whose value is then only a window of the
text around the caret."""
import unittest

from selenium.common.exceptions import TimeoutException
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

from browser import BrowserTest

# Digits in turn, so that a character typed one place off reads differently.
TEXT = ''.join(str(i % 10) for i in range(1 << 20))
END = len(TEXT)

# Each case: the keys pressed after the paste, the caret at the text's end
# (a tuple: keys with a modifier held); then the text the form holds and its
# selection, from start to end.
CASES = [
    ('typing at the end', ['5', '6'], TEXT + '56', (END + 2, END + 2)),
    ('arrows, then typing', [Keys.LEFT] * 3 + ['-', Keys.RIGHT, '+'],
     TEXT[:END - 3] + '-' + TEXT[END - 3] + '+' + TEXT[END - 2:], (END, END)),
    ('Home, typing, End, typing', [Keys.HOME, 'a', Keys.RIGHT, 'b', Keys.END, 'c'],
     'a' + TEXT[0] + 'b' + TEXT[1:] + 'c', (END + 3, END + 3)),
    ('erasing at the start', [Keys.HOME] + [Keys.RIGHT] * 4 + [Keys.BACKSPACE, Keys.DELETE],
     TEXT[:3] + TEXT[5:], (3, 3)),
    ('a selection by Shift, replaced', [(Keys.SHIFT, Keys.LEFT, Keys.LEFT), 'z'],
     TEXT[:END - 2] + 'z', (END - 1, END - 1)),
    ('a selection by Shift, left as it is', [Keys.LEFT, (Keys.SHIFT, Keys.LEFT, Keys.LEFT, Keys.LEFT)],
     TEXT, (END - 4, END - 1)),
    ('Shift+Home selects the whole, typing replaces it', [(Keys.SHIFT, Keys.HOME), '9'], '9', (1, 1)),
    ('select all, then Backspace', [(Keys.CONTROL, 'a'), Keys.BACKSPACE], '', (0, 0)),
    ('select all, then Left', [(Keys.CONTROL, 'a'), Keys.LEFT, 'x'], 'x' + TEXT, (1, 1)),
    ('undo takes back the typed run', [Keys.LEFT, '1', '2', (Keys.CONTROL, 'z')], TEXT, (END - 1, END - 1)),
]


class LongTextTest(BrowserTest):
    def setUp(self):
        super().setUp()
        origin = self.browser.server.url.rstrip('/')
        self.browser.cdp('Browser.grantPermissions', origin=origin,
                         permissions=['clipboardReadWrite', 'clipboardSanitizedWrite'])
        self.browser.js('window.longText = arguments[0]', TEXT)

    def paste(self):
        self.browser.js('return navigator.clipboard.writeText(window.longText)')
        self.browser.fill('a11', '')
        self.browser.chord(Keys.CONTROL, 'v')
        self.browser.wait(lambda: self.browser.js('return solve3.solve3Shown().controls.a11.length') == END,
                          message='the paste did not arrive')

    def press(self, key):
        if isinstance(key, tuple):
            modifier, *keys = key
            ActionChains(self.browser.driver).key_down(modifier).send_keys(*keys).key_up(modifier).perform()
        else:
            self.browser.keys(key)

    def shown(self):
        """The form's text against window.expected, its selection, and the
        selection as the page's box shows it, with what that covers."""
        return self.browser.js(
            'const shown = solve3.solve3Shown(); const box = document.getElementById("mirror-a11");'
            'const text = shown.controls.a11; let at = 0;'
            'while (at < text.length && text[at] === window.expected[at]) at++;'
            'return {same: text === window.expected, length: text.length, differsAt: at,'
            ' selection: shown.selection, selected: shown.selected.length,'
            ' box: box.value.slice(box.selectionStart, box.selectionEnd), caret: box.selectionEnd,'
            ' value: box.value.length, focused: document.activeElement === box};')

    def test_keys_in_a_box_holding_a_megabyte(self):
        for case, keys, text, selection in CASES:
            with self.subTest(case):
                self.paste()
                self.browser.js('window.expected = arguments[0]', text)
                for key in keys:
                    self.press(key)
                try:
                    self.browser.wait(lambda: self.shown()['same'] and
                                      tuple(self.shown()['selection']) == selection, timeout=30)
                except TimeoutException:
                    shown = self.shown()
                    self.fail('a11 holds %d characters, differing from the %d expected at %d; selection %s, not %s'
                              % (shown['length'], len(text), shown['differsAt'], shown['selection'], selection))
                shown = self.shown()
                self.assertTrue(shown['focused'])
                # The page's box shows the selection where it fits in its
                # window, and is never the whole megabyte.
                self.assertLessEqual(shown['value'], 8192)
                start, end = selection
                if end - start <= 1024:
                    self.assertEqual(shown['box'], text[start:end])
                    self.assertEqual(shown['selected'], end - start)

    def test_a_selection_wider_than_the_box_shows_is_copied_and_cut_whole(self):
        self.paste()
        self.browser.js('window.expected = window.longText')
        self.browser.keys(Keys.LEFT)
        self.browser.chord(Keys.SHIFT, Keys.HOME)
        self.browser.wait(lambda: self.shown()['selection'] == [0, END - 1], message='Shift+Home selected nothing')
        self.browser.chord(Keys.CONTROL, 'c')
        self.browser.wait(lambda: self.browser.js(
            'return navigator.clipboard.readText().then((text) => text === window.longText.slice(0, -1))'),
            message='the copy is not the whole selection')
        self.browser.chord(Keys.CONTROL, 'x')
        self.browser.js('window.expected = window.longText.slice(-1)')
        self.browser.wait(lambda: self.shown()['same'] and self.shown()['selection'] == [0, 0],
                          message='the cut did not take the whole selection')


if __name__ == '__main__':
    unittest.main(verbosity=2)
