#!/usr/bin/python3
"""The mouse and the form's own keys in the page, against the Linux program:
where a click, a drag, a double click or a Shift+click puts the caret and
the selection in a box, what undo and redo give, and the buttons' hover and
pressed looks. The expected values are the Linux program's, recorded by
record-linux-pointer.py under Xvfb at 96 ppi with the same Qt and faces."""
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.common.keys import Keys

import browser
from browser import BrowserTest, LAYOUT

B1 = LAYOUT['b1']
# A point of the form's background, away from every control.
BLANK = (360, 200)
LONG = '12345678901234567890'

# Each case: b1's text, typed over what it held (the caret then at its end,
# the text scrolled as typing left it); what the mouse and the keys do, x in
# pixels from b1's left edge on its middle line; and where the selection then
# runs in the Linux program, from start to end (the caret where they meet).
POINTER_CASES = [
    ('click at 2', '123456', [('click', 2)], (0, 0)),
    ('click at 4', '123456', [('click', 4)], (1, 1)),
    ('click at 6', '123456', [('click', 6)], (1, 1)),
    ('click at 8', '123456', [('click', 8)], (1, 1)),
    ('click at 10', '123456', [('click', 10)], (2, 2)),
    ('click at 12', '123456', [('click', 12)], (2, 2)),
    ('click at 14', '123456', [('click', 14)], (2, 2)),
    ('click at 16', '123456', [('click', 16)], (3, 3)),
    ('click at 18', '123456', [('click', 18)], (3, 3)),
    ('click at 20', '123456', [('click', 20)], (3, 3)),
    ('click at 22', '123456', [('click', 22)], (4, 4)),
    ('click at 24', '123456', [('click', 24)], (4, 4)),
    ('click at 26', '123456', [('click', 26)], (4, 4)),
    ('click at 28', '123456', [('click', 28)], (5, 5)),
    ('click at 30', '123456', [('click', 30)], (5, 5)),
    ('click at 32', '123456', [('click', 32)], (5, 5)),
    ('click at 34', '123456', [('click', 34)], (6, 6)),
    ('click at 36', '123456', [('click', 36)], (6, 6)),
    ('click at 38', '123456', [('click', 38)], (6, 6)),
    ('drag right', '123456', [('drag', 5, 30)], (1, 5)),
    ('drag left', '123456', [('drag', 30, 5)], (1, 5)),
    ('drag past the right edge', LONG, [('key', 'Home'), ('drag', 10, 51)], (1, 20)),
    ('drag past the right edge, scrolled', LONG, [('drag', 10, 51)], (16, 20)),
    ('drag past the left edge', LONG, [('drag', 30, -10)], (0, 19)),
    ('double-click', '123456', [('double-click', 10)], (0, 6)),
    ('double-click on the first word', '-12 345', [('double-click', 8)], (1, 3)),
    ('double-click on the last word', '-12 345', [('double-click', 30)], (4, 7)),
    ('click, Shift+click right of it', '123456', [('click', 8), ('shift-click', 30)], (1, 5)),
    ('click, Shift+click left of it', '123456', [('click', 30), ('shift-click', 8)], (1, 5)),
    ('Shift+click from the end', '123456', [('shift-click', 10)], (2, 6)),
    ('right-click outside the selection', '123456',
     [('key', 'Home'), ('key', 'Right'), ('key', 'shift+Right'), ('key', 'shift+Right'), ('key', 'shift+Right'),
      ('right-click', 34)], (1, 4)),
]

# Each case: b1's text, typed as above; the keys; b1's text after them.
UNDO_CASES = [
    ('undo takes back the typed run', '-12',
     [('key', 'Left'), ('key', 'Right'), ('type', '34'), ('key', 'ctrl+z')], '-12'),
    ('Ctrl+Shift+Z redoes it', '-12',
     [('key', 'Left'), ('key', 'Right'), ('type', '34'), ('key', 'ctrl+z'), ('key', 'ctrl+shift+z')], '-1234'),
    ('undo takes back the erased run', '123456',
     [('key', 'Left'), ('key', 'BackSpace'), ('key', 'BackSpace'), ('key', 'ctrl+z')], '123456'),
    ('two runs, two undos', '-12',
     [('key', 'Left'), ('key', 'Right'), ('type', '34'), ('key', 'Left'), ('type', '5'), ('key', 'ctrl+z'),
      ('key', 'ctrl+z')], '-12'),
    # A paste is a step of its own, between the typed runs on either side.
    ('undo takes back what was typed after a paste, not the paste', '-12',
     [('key', 'Left'), ('key', 'Right'), ('paste', '34'), ('type', '5'), ('key', 'ctrl+z')], '-1234'),
    ('then the paste, not the run typed before it', '-12',
     [('key', 'Left'), ('key', 'Right'), ('paste', '34'), ('type', '5'), ('key', 'ctrl+z'), ('key', 'ctrl+z')],
     '-12'),
]

# Longer than a browser's double-click time, in ms.
DOUBLE_CLICK_TIME = 600
KEYS = {'Home': Keys.HOME, 'End': Keys.END, 'Left': Keys.LEFT, 'Right': Keys.RIGHT, 'BackSpace': Keys.BACKSPACE,
        'shift': Keys.SHIFT, 'ctrl': Keys.CONTROL}


class BoxTest(BrowserTest):
    """b1 driven as the Linux program's was, case by case in one page."""

    def point(self, x):
        left, top, _, _ = self.browser.form_rect()
        return int(left + B1[0] + x), int(top + B1[1] + B1[3] // 2)

    def press(self, x, button=0, shift=False):
        at = ('move',) + self.point(x)
        # Apart as the Linux program's were: Firefox's driver counts a press
        # soon after another as a double click wherever it falls.
        self.browser.pointer([('pause', DOUBLE_CLICK_TIME)] + ([('key down', Keys.SHIFT)] if shift else [])
                             + [at, ('down', button), ('up', button)] + ([('key up', Keys.SHIFT)] if shift else []))

    def play(self, step):
        kind, *what = step
        if kind == 'click':
            self.press(what[0])
        elif kind == 'shift-click':
            self.press(what[0], shift=True)
        elif kind == 'right-click':
            self.press(what[0], 2)
        elif kind == 'double-click':
            self.browser.pointer([('move',) + self.point(what[0]), ('down', 0), ('up', 0), ('down', 0), ('up', 0)])
        elif kind == 'drag':
            start, end = what
            steps = [('move',) + self.point(start), ('down', 0)]
            step = 1 if end > start else -1
            steps += [('move',) + self.point(x) for x in range(start + step, end + step, step)]
            self.browser.pointer(steps + [('up', 0)])
        elif kind == 'type':
            self.browser.keys(what[0])
        elif kind == 'paste':
            # Ctrl+V with the browser's own Paste behind it, as typing_test's.
            origin = self.browser.server.url.rstrip('/')
            self.browser.cdp('Browser.grantPermissions', origin=origin,
                             permissions=['clipboardReadWrite', 'clipboardSanitizedWrite'])
            self.browser.js('return navigator.clipboard.writeText(arguments[0])', what[0])
            for event in ('rawKeyDown', 'keyUp'):
                self.browser.cdp('Input.dispatchKeyEvent', type=event, key='v', code='KeyV', modifiers=2,
                                 windowsVirtualKeyCode=86, nativeVirtualKeyCode=86,
                                 commands=['paste'] if event == 'rawKeyDown' else [])
        elif kind == 'key':
            *modifiers, key = what[0].split('+')
            key = KEYS.get(key, key)
            self.browser.pointer([('key down', KEYS[m]) for m in modifiers] + [('key down', key), ('key up', key)]
                                 + [('key up', KEYS[m]) for m in reversed(modifiers)])

    def fill(self, text):
        """b1 holds text as typed after Ctrl+A, after a click away from every
        control, so that no click of the case makes a double click with one
        before it."""
        self.browser.click_at(*BLANK)
        self.browser.select_all()
        self.browser.keys(text)
        self.browser.wait(lambda: self.browser.texts('b1') == [text] and self.selections()[0] == [len(text)] * 2,
                          message='b1 does not read %r' % text)

    def selections(self):
        """b1's selection in the form, and in the page's box over it."""
        return self.browser.js('const box = document.getElementById("mirror-b1");'
                               'return [solve3.solve3State(true).selection.slice(0, 2), [box.selectionStart, box.selectionEnd]];')

    def begin(self):
        self.browser.click('b1')
        self.browser.wait(lambda: self.browser.shown()['focus'] == 'b1', message='b1 took no focus')


class MouseTest(BoxTest):
    def test_the_mouse_places_the_caret_and_the_selection_as_the_linux_program(self):
        self.begin()
        for case, text, steps, expected in POINTER_CASES:
            with self.subTest(case):
                self.fill(text)
                for step in steps:
                    self.play(step)
                expected = list(expected)
                try:
                    self.browser.wait(lambda: self.selections() == [expected, expected], timeout=10)
                except TimeoutException:
                    self.fail('the form and the page select %r, the Linux program %r' % (self.selections(), expected))


class UndoTest(BoxTest):
    def test_undo_and_redo_go_by_the_form_history(self):
        self.begin()
        for case, text, steps, expected in UNDO_CASES:
            with self.subTest(case):
                if any(step[0] == 'paste' for step in steps) and 'cdp' not in self.browser.can:
                    self.skipTest("%s: a paste from the browser's own clipboard needs Chromium's DevTools"
                                  % self.browser.engine)
                self.fill(text)
                for step in steps:
                    self.play(step)
                try:
                    self.browser.wait(lambda: self.browser.texts('b1') == [expected] and
                                      self.browser.js('return document.getElementById("mirror-b1").value')
                                      == expected, timeout=10)
                except TimeoutException:
                    self.fail('b1 reads %r, the Linux program %r' % (self.browser.texts('b1'), expected))


class ButtonLookTest(BrowserTest):
    """The solve button drawn as Qt draws it for the mouse over it and held
    down on it, and for Space held on it: lighter hovered, darker pressed."""

    def brightness(self):
        left, top, width, height = LAYOUT['Button1']
        inside = self.browser.picture().crop((left + 3, top + 3, left + width - 3, top + height - 3))
        pixels = list(inside.getdata())
        return sum(sum(pixel) for pixel in pixels) / (3 * len(pixels))

    def move_to(self, x, y):
        left, top, _, _ = self.browser.form_rect()
        builder = ActionBuilder(self.browser.driver)
        builder.pointer_action.move_to_location(int(left + x), int(top + y))
        return builder

    def becomes(self, what, look):
        try:
            return self.browser.wait(lambda: look(self.brightness()), timeout=10)
        except TimeoutException:
            self.fail('the button is not %s: brightness %.1f' % (what, self.brightness()))

    def test_hovered_lighter_and_held_down_darker(self):
        self.move_to(*BLANK).perform()
        normal = self.brightness()
        left, top, width, height = LAYOUT['Button1']
        self.move_to(left + width // 2, top + height // 2).perform()
        self.becomes('lighter under the mouse', lambda shown: shown > normal + 2)
        hovered = self.brightness()
        builder = self.move_to(left + width // 2, top + height // 2)
        builder.pointer_action.pointer_down()
        builder.perform()
        self.becomes('darker held down', lambda shown: shown < normal - 2)
        builder = ActionBuilder(self.browser.driver)
        builder.pointer_action.pointer_up()
        builder.perform()
        # Released, it presses once: the form has nothing to solve yet.
        self.assertEqual(self.browser.box()['text'], "'a11' is not a valid integer value.")
        self.browser.close_box()
        self.move_to(*BLANK).perform()
        self.becomes('as it was once the mouse left', lambda shown: shown < hovered - 2)

    def test_held_down_darker_with_space(self):
        self.move_to(*BLANK).perform()
        self.browser.keys(*[Keys.TAB] * 12)
        self.browser.wait(lambda: self.browser.shown()['focus'] == 'Button1', message='Tab did not reach the button')
        normal = self.brightness()
        ActionChains(self.browser.driver).key_down(Keys.SPACE).perform()
        self.becomes('darker with Space held', lambda shown: shown < normal - 2)
        self.assertFalse(self.browser.shown().get('box'))
        ActionChains(self.browser.driver).key_up(Keys.SPACE).perform()
        self.assertEqual(self.browser.box()['text'], "'a11' is not a valid integer value.")


if __name__ == '__main__':
    browser.run()
