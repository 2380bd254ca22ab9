#!/usr/bin/python3
"""The form before the program has arrived: a first visit shows the form's
picture with boxes over it while the wasm still loads. The server holds the
wasm back until the test lets it go, so that the page waits as on a slow
network for as long as the test needs. Typing, Tab, a composition and the
buttons before the program runs, and what the program then holds; the
picture against the program's first frame; what a screen reader gets; and a
second visit, which shows no early picture."""
import base64
import io
import json
import os
import unittest

from PIL import Image, ImageChops
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.common.keys import Keys

import browser
from accessibility_test import AXE, START, reading_pieces
from browser import Browser, FORM_COLOUR
from program_test import PhoneBrowserTest
from typing_test import AndroidTypingTest

WASM = 'solve3.wasm'
WAITING = 'Кнопка заработает, когда программа загрузится.'
FRAMES = 'return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))'


def needs_site(cls):
    if not browser.SITE:
        return unittest.skip('SOLVE3_SITE names no built site')(cls)
    return cls


class EarlyFormTest(unittest.TestCase):
    """Each test in a browser of its own, on a server that holds the wasm."""
    device = None
    user_agent = None

    def setUp(self):
        self.browser = Browser(device=self.device, user_agent=self.user_agent, held=(WASM,))
        self.addCleanup(self.browser.stop)

    def open_early(self):
        """Opens the page and waits for the early form: its picture drawn
        and its boxes there, the program still held back."""
        chrome = self.browser
        chrome.go(chrome.server.url)
        # Drawn, the form's colour in its corner and the credit's red at the
        # bottom, as in the program's first frame, and a tap on a11 lands
        # on a box.
        def ready():
            picture = chrome.picture()
            scale = picture.width / 442
            at = lambda x, y: picture.getpixel((int((x + 0.5) * scale), int((y + 0.5) * scale)))
            left, top, width, height = browser.LAYOUT['a11']
            return (at(2, 2) == FORM_COLOUR and at(121, 425) == (255, 0, 0)
                    and chrome.js('const f = document.getElementById("form").getBoundingClientRect();'
                                  'const e = document.elementFromPoint(f.left + arguments[0], f.top + arguments[1]);'
                                  'return !!e && e.tagName === "INPUT"', left + width // 2, top + height // 2))
        chrome.wait(ready, message='the form was not there before the program arrived')
        self.assertFalse(chrome.js('return !!window.solve3'), 'the program started with its wasm held back')

    def early(self, script):
        return self.browser.js('const e = document.activeElement; return ' + script)


@needs_site
class EarlyTypingTest(EarlyFormTest):
    def test_typed_text_the_focus_and_the_selection_go_to_the_program(self):
        chrome = self.browser
        self.open_early()
        chrome.click('a11')
        chrome.select_all()
        chrome.keys('5')
        # Tab goes by the form's order and selects the box's text, as the
        # program's does.
        chrome.keys(Keys.TAB)
        self.assertEqual(self.early('[e.dataset.control, e.selectionStart, e.selectionEnd]'), ['a21', 0, 3])
        chrome.keys('-3', Keys.TAB, '47')
        chrome.chord(Keys.SHIFT, Keys.LEFT)
        self.assertEqual(self.early('[e.dataset.control, e.value, e.selectionStart, e.selectionEnd]'),
                         ['a31', '47', 1, 2])
        chrome.server.release()
        chrome.started()
        shown = chrome.shown()
        self.assertEqual(chrome.texts('a11', 'a21', 'a31', 'a12', 'b3'), ['5', '-3', '47', 'a12', 'b3'])
        self.assertEqual((shown['focus'], shown.get('selected')), ('a31', '7'))
        # The caret at the selection's start, where Shift+Left left it.
        self.assertEqual(shown['selection'], [1, 2, 1])
        # The page's focus is on the program's box, and typing goes on there.
        chrome.keys('8')
        chrome.wait(lambda: chrome.texts('a31') == ['48'], message='typing did not go on into a31')

    def test_a_composition_in_progress_is_kept_whole_and_committed_into_the_program(self):
        chrome = self.browser
        self.open_early()
        chrome.click('b1')
        chrome.select_all()
        for text in ['п', 'пр']:
            chrome.cdp('Input.imeSetComposition', text=text, selectionStart=len(text), selectionEnd=len(text))
        chrome.server.release()
        # The program runs, with its form active, while the word is still
        # being composed: the early box keeps it, and the focus.
        chrome.wait(lambda: chrome.js('return !!(window.solve3 && solve3.solve3State(true).focus)'),
                    message='the program did not start')
        chrome.js(FRAMES)
        self.assertEqual(self.early('[e.id, e.value]'), ['early-b1', 'пр'])
        chrome.cdp('Input.insertText', text='при')
        chrome.started()
        self.assertEqual(chrome.texts('b1'), ['при'])
        self.assertEqual(chrome.shown()['focus'], 'b1')
        chrome.keys('1')
        chrome.wait(lambda: chrome.texts('b1') == ['при1'], message='typing did not go on into b1')

    def test_the_buttons_wait_for_the_program_then_act(self):
        chrome = self.browser
        self.open_early()
        # Unavailable, and the keys Space and Enter press nothing either.
        chrome.click('Button1')
        self.assertEqual(self.early('[e.dataset.control, e.getAttribute("aria-disabled")]'), ['Button1', 'true'])
        chrome.keys(Keys.SPACE, Keys.ENTER)
        chrome.server.release()
        chrome.started()
        chrome.js(FRAMES)
        self.assertFalse(chrome.shown().get('box'), 'a press before the program ran acted')
        self.assertEqual(chrome.shown()['focus'], 'Button1')
        chrome.click('Button1')
        self.assertEqual(chrome.box()['text'], "'a11' is not a valid integer value.")


@needs_site
class EarlyButtonTest(EarlyFormTest):
    """A press on a button before the program runs, in each engine."""
    NOTE = 'Программа ещё загружается…'

    def note(self):
        """What the page says of the press in a live region, which a screen
        reader is told, and whether it shows."""
        return self.browser.js("""
            const note = document.querySelector('#early [role=status]');
            if (!note || !note.textContent) return null;
            const r = note.getBoundingClientRect();
            const style = getComputedStyle(note);
            return [note.textContent, r.width > 0 && r.height > 0 && style.visibility === 'visible'
                    && style.opacity === '1'];""")

    def test_a_press_says_the_program_is_still_loading(self):
        self.open_early()
        self.assertIsNone(self.note())
        for press in ('click', 'Space'):
            with self.subTest(press):
                if press == 'click':
                    self.browser.click('Button4')
                else:
                    self.browser.keys(Keys.SPACE)
                self.browser.wait(lambda: self.note() == [self.NOTE, True],
                                  message='the page says %r' % (self.note(),))
                self.browser.js('document.querySelector("#early [role=status]").textContent = ""')
        self.browser.server.release()
        self.browser.started()


@needs_site
class EarlyPhoneTest(EarlyFormTest):
    """Android's Chrome on an upright phone: a tapped early box brings up the
    keyboard and takes what it inserts."""
    device = PhoneBrowserTest.device
    user_agent = AndroidTypingTest.user_agent

    def test_a_tapped_box_takes_the_keyboard_text_into_the_program(self):
        chrome = self.browser
        self.open_early()
        PhoneBrowserTest.tap_at(self, PhoneBrowserTest.point(self, 'a12'))
        self.assertEqual(self.early('[e.tagName, e.type, e.dataset.control]'), ['INPUT', 'text', 'a12'])
        chrome.cdp('Input.insertText', text='42')
        typed = self.early('e.value')
        self.assertIn('42', typed)
        chrome.server.release()
        chrome.started()
        self.assertEqual(chrome.texts('a12'), [typed])
        self.assertEqual(chrome.shown()['focus'], 'a12')


@needs_site
class EarlyPictureTest(EarlyFormTest):
    """The picture before the program is the program's own first frame, pixel
    for pixel, at each device pixel ratio the page offers it for: the hand-
    over does not move a pixel."""

    def form_on_screen(self, ratio):
        png = base64.b64decode(self.browser.cdp('Page.captureScreenshot', format='png')['data'])
        screen = Image.open(io.BytesIO(png)).convert('RGB')
        left, top, _, _ = self.browser.form_rect()
        x, y = round(left * ratio), round(top * ratio)
        return screen.crop((x, y, x + 442 * ratio, y + 446 * ratio))

    def test_the_early_picture_is_the_first_frame(self):
        output = os.environ.get('SOLVE3_TEST_OUTPUT', '.')
        for ratio in [1, 2, 3]:
            with self.subTest(ratio=ratio):
                if ratio != 1:
                    self.browser = Browser(held=(WASM,))
                    self.addCleanup(self.browser.stop)
                self.browser.cdp('Emulation.setDeviceMetricsOverride', width=900, height=800,
                                 deviceScaleFactor=ratio, mobile=False)
                self.open_early()
                early = self.form_on_screen(ratio)
                self.browser.server.release()
                self.browser.started()
                last = {}

                def same():
                    last['program'] = self.form_on_screen(ratio)
                    return ImageChops.difference(early, last['program']).getbbox() is None
                try:
                    self.browser.wait(same)
                except TimeoutException:
                    early.save(os.path.join(output, 'web-early-%dx.png' % ratio))
                    last['program'].save(os.path.join(output, 'web-first-frame-%dx.png' % ratio))
                    box = ImageChops.difference(early, last['program']).getbbox()
                    self.fail('the early picture and the program differ within %s' % (box,))
                self.browser.stop()


def tree_rows(chrome):
    """The page's tree, and each button's name with whether it is disabled."""
    rows, _ = chrome.accessibility_tree()
    buttons = []
    for node in chrome.cdp('Accessibility.getFullAXTree')['nodes']:
        if node.get('role', {}).get('value') == 'button' and not node.get('ignored'):
            properties = {p['name']: p['value'].get('value') for p in node.get('properties', [])}
            buttons.append((node.get('name', {}).get('value'), bool(properties.get('disabled'))))
    return rows, buttons


@needs_site
class EarlyAccessibilityTest(EarlyFormTest):
    maxDiff = None

    def test_the_early_form_reads_as_the_form_with_its_buttons_waiting(self):
        chrome = self.browser
        self.open_early()
        # The program's tree, its buttons described as waiting; no live
        # region yet: nothing is solved before the program runs.
        expected = [row if row[1] != 'button' else row[:4] + (WAITING,) for row in START if row[1] != 'status']
        rows, buttons = tree_rows(chrome)
        starts = [i for i in range(len(rows)) if rows[i:i + len(expected)] == expected]
        self.assertTrue(starts, rows)
        self.assertEqual(buttons, [('Решить Крамером', True), ('Выход', True), ('Минимизировать', True)])
        with open(AXE, encoding='utf-8') as source:
            chrome.js(source.read())
        found = chrome.driver.execute_async_script(
            'const done = arguments[arguments.length - 1];'
            'axe.run(document).then((r) => done(JSON.stringify(r.violations)), (e) => done(String(e)));')
        self.assertEqual([(v['id'], [n['target'] for n in v['nodes']]) for v in json.loads(found)], [])
        # Once the program runs, the buttons are the program's.
        chrome.server.release()
        chrome.started()
        chrome.wait(lambda: tree_rows(chrome)[1] == [(name, False) for name, _ in buttons],
                    message='the buttons are still waiting')

    def test_read_by_lines_and_by_place_the_early_form_is_the_programs(self):
        # A screen reader reading by lines, reviewing the screen or exploring
        # it by touch takes each piece by its place: a label beside its box
        # spans the box's line in both, or the line would read differently
        # before the program runs than after.
        chrome = self.browser

        def placed():
            """The form's pieces, placed in the form; the loading bar's below
            it left out."""
            left, top, width, height = chrome.form_rect()
            return [(text, [round(box[0] - left, 2), round(box[1] - top, 2), round(box[2], 2), round(box[3], 2)])
                    for text, box in reading_pieces(chrome) if box[1] - top < height]
        self.open_early()
        early = placed()
        chrome.server.release()
        chrome.started()
        self.assertEqual(early, placed())


@needs_site
class SecondVisitTest(unittest.TestCase):
    """A visit the service worker serves starts at once: its frames never
    show the early picture, which would only flash."""

    def test_a_second_visit_shows_no_early_picture(self):
        chrome = Browser()
        try:
            chrome.open()
            chrome.wait(lambda: chrome.js('return navigator.serviceWorker.getRegistration().then((r) =>'
                                          ' !!(r && r.active && r.active.state === "activated"))'),
                        timeout=120, message='the site was not kept')
            # Every frame of the next visit, from its first, looked at.
            chrome.cdp('Page.addScriptToEvaluateOnNewDocument', source='''
                window.earlyFrames = 0;
                (function look() {
                  const picture = document.getElementById('early-picture');
                  if (picture && picture.checkVisibility()) window.earlyFrames += 1;
                  requestAnimationFrame(look);
                })();''')
            chrome.driver.get('about:blank')
            chrome.open()
            self.assertTrue(chrome.js('return !!navigator.serviceWorker.controller'), 'not a visit the worker served')
            self.assertEqual(chrome.js('return window.earlyFrames'), 0)
        finally:
            chrome.stop()


if __name__ == '__main__':
    browser.run()
