#!/usr/bin/python3
"""The program in the page, driven as a user drives it: the mouse, the keys,
the browser's language, a phone's screen."""
import json
import os
import unittest

from PIL import Image, ImageChops, ImageDraw
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.common.keys import Keys

import browser
from browser import BrowserTest, FORM_COLOUR, MATRIX

EXAMPLE = ['2', '1', '-1', '-3', '-1', '2', '-2', '1', '2', '8', '-11', '-3']
EXAMPLE_RESULTS = ['-1', '-2', '-3', '1', 'X1=2', 'X2=3', 'X3=-1']
# X1 is a half: the decimal separator shows.
HALF = ['2', '0', '0', '0', '3', '0', '0', '0', '3', '1', '1', '1']
# The title rule applied to solve3.js, the program's file, keeps it as it is.
TITLE = 'solve3'
RESULTS = ['Delta', 'DeltaX1', 'DeltaX2', 'DeltaX3', 'X1', 'X2', 'X3']
TAB_ORDER = ['a11', 'a21', 'a31', 'a12', 'a22', 'a32', 'a13', 'a23', 'a33', 'b1', 'b2', 'b3',
             'Button1', 'Delta', 'DeltaX1', 'DeltaX2', 'DeltaX3', 'Button3', 'Button4']


class StartTest(BrowserTest):
    def test_title_is_the_program_file_name_by_the_title_rule(self):
        self.assertEqual(self.browser.title(), TITLE)

    def test_a11_has_the_focus_with_its_text_selected_and_typing_replaces_it(self):
        # The first frame may come before the form's activation gives a11 the focus.
        self.browser.wait(lambda: (self.browser.shown()['focus'], self.browser.shown().get('selected'))
                          == ('a11', 'a11'), message='a11 has no focus with its text selected')
        self.browser.keys('5')
        self.browser.wait(lambda: self.browser.texts('a11') == ['5'])

    def test_tab_runs_down_the_columns_and_selects_each_box(self):
        reached = [self.browser.shown()['focus']]
        for _ in TAB_ORDER[1:]:
            before = reached[-1]
            self.browser.keys(Keys.TAB)
            self.browser.wait(lambda: self.browser.shown()['focus'] != before)
            shown = self.browser.shown()
            reached.append(shown['focus'])
            if shown['focus'] in MATRIX:
                self.assertEqual(shown['selected'], shown['focus'])
        self.assertEqual(reached, TAB_ORDER)

    def test_cyrillic_typed_into_a_box_reaches_the_form(self):
        self.browser.fill('a12', 'абв')
        self.browser.keys('Ёж')
        self.browser.wait(lambda: self.browser.texts('a12') == ['абвЁж'],
                          message='a12 reads %r' % self.browser.texts('a12'))

    def test_enter_and_escape_press_no_button(self):
        before = self.browser.shown()
        self.browser.keys(Keys.ENTER, Keys.ESCAPE)
        self.browser.js('return new Promise((done) => setTimeout(done, 100))')
        self.assertEqual(self.browser.shown(), before)


class StartPictureTest(BrowserTest):
    """The form's first frame against the Linux program's, pixel by pixel."""

    def test_start_picture_matches_the_linux_program(self):
        reference_file = os.environ.get('SOLVE3_LINUX_START_PICTURE')
        if not reference_file:
            self.skipTest('no picture of the Linux program to compare with')
        reference = Image.open(reference_file).convert('RGB')
        picture = self.browser.picture()
        picture.save(os.path.join(os.environ.get('SOLVE3_TEST_OUTPUT', '.'), 'web-start.png'))
        self.assertEqual(picture.size, reference.size)
        differences = picture_differences(reference, picture)
        self.assertLessEqual(len(differences), ALLOWED_DIFFERENCES, differences[:20])


# A pixel differs when a channel differs by more than this.
STRONG = 64
# What the comparison lets through beyond glyph edges: a control moved by one
# pixel changes a hundred or more along its frame (see PictureComparisonTest).
ALLOWED_DIFFERENCES = 20
# Left out of the comparison, with the reason:
IGNORED = [
    # The Linux picture is taken under an X server with no window manager,
    # where the form is never the active window and draws no focus frame.
    (54, 38, 46, 26),
    # Label6's red background: its face's metrics round a pixel shorter under
    # Qt for wasm's FreeType than under fontconfig, so its last row differs.
    (118, 443, 238, 2),
]


def dark(pixel):
    return max(pixel) < 110


def picture_differences(reference, picture):
    """The pixels that differ strongly, outside glyphs (within a pixel of
    text-dark colour in either picture: another rasterizer draws glyph
    edges differently) and outside IGNORED."""
    width, height = reference.size
    a, b = reference.load(), picture.load()
    ignored = [(x, y, x + w, y + h) for x, y, w, h in IGNORED]
    found = []
    for y in range(height):
        for x in range(width):
            if max(abs(a[x, y][i] - b[x, y][i]) for i in range(3)) <= STRONG:
                continue
            if any(x0 <= x < x1 and y0 <= y < y1 for x0, y0, x1, y1 in ignored):
                continue
            near_text = any(dark(a[u, v]) or dark(b[u, v])
                            for u in range(max(0, x - 1), min(width, x + 2))
                            for v in range(max(0, y - 1), min(height, y + 2)))
            if not near_text:
                found.append((x, y))
    return found


class PictureComparisonTest(unittest.TestCase):
    """The comparison itself, on a small drawn form: an edit box's frame on
    the form's colour, with text in it."""

    def form(self, box_left=20, box_top=10, text_dx=0):
        picture = Image.new('RGB', (80, 40), FORM_COLOUR)
        draw = ImageDraw.Draw(picture)
        draw.rectangle([box_left, box_top, box_left + 40, box_top + 20], fill='white', outline=(120, 120, 120))
        draw.text((box_left + 4 + text_dx, box_top + 4), 'a11', fill='black')
        return picture

    def test_the_same_form_and_glyph_shifts_pass_a_moved_box_fails(self):
        reference = self.form()
        cases = [
            ('same', self.form(), True),
            ('text a pixel over', self.form(text_dx=1), True),
            ('box a pixel right', self.form(box_left=21), False),
            ('box a pixel down', self.form(box_top=11), False),
        ]
        for name, picture, passes in cases:
            with self.subTest(name):
                count = len(picture_differences(reference, picture))
                # Scaled to this box's frame, a quarter of a real one's.
                self.assertEqual(count <= ALLOWED_DIFFERENCES // 4, passes, count)


class SolveTest(BrowserTest):
    def test_the_worked_example(self):
        self.browser.fill_matrix(EXAMPLE)
        self.browser.click('Button1')
        self.browser.wait(lambda: self.browser.texts(*RESULTS) == EXAMPLE_RESULTS)

    def test_errors_show_in_a_modal_stop_box_and_change_nothing(self):
        singular = ['1', '2', '3', '2', '4', '6', '1', '1', '1', '1', '3', '1']
        cases = [
            (None, "'a11' is not a valid integer value."),
            (singular, 'Floating point division by zero.'),
            (['0'] * 12, 'Invalid floating point operation.'),
        ]
        for texts, message in cases:
            with self.subTest(message=message):
                self.browser.open()
                if texts:
                    self.browser.fill_matrix(texts)
                before = self.browser.shown()['texts']
                self.browser.click('Button1')
                box = self.browser.box()
                self.assertEqual({key: box[key] for key in ['caption', 'text', 'critical', 'buttons', 'modal']},
                                 {'caption': TITLE, 'text': message, 'critical': True, 'buttons': 1, 'modal': True})
                # The form takes no input while the box is open.
                self.browser.click('a11')
                self.browser.keys('7')
                self.assertTrue(self.browser.shown().get('box'))
                self.browser.close_box()
                # The form's focus comes back once the form is active again.
                self.browser.wait(lambda: self.browser.shown()['focus'] == 'Button1',
                                  message='the focus did not come back to the solve button')
                self.assertEqual(self.browser.shown()['texts'], before)

    def test_enter_on_a_focused_button_presses_it(self):
        # As on the desktop, by the form's own rule: Enter and keypad Enter
        # on the solve button solve, or show the error.
        wrong = EXAMPLE[:11] + ['x']
        for key, name, texts in [(Keys.RETURN, 'Enter', EXAMPLE), (Keys.ENTER, 'keypad Enter', EXAMPLE),
                                 (Keys.RETURN, 'Enter, b3 wrong', wrong)]:
            with self.subTest(key=name):
                self.browser.open()
                self.browser.fill_matrix(texts)
                self.browser.keys(Keys.TAB)
                self.browser.wait(lambda: self.browser.shown()['focus'] == 'Button1')
                self.browser.keys(key)
                if texts is wrong:
                    self.assertEqual(self.browser.box()['text'], "'x' is not a valid integer value.")
                    self.browser.close_box()
                    self.assertEqual(self.browser.texts(*RESULTS), ['', '', '', '', 'X1', 'X2', 'X3'])
                else:
                    self.browser.wait(lambda: self.browser.texts(*RESULTS) == EXAMPLE_RESULTS,
                                      message=name + ' did not solve')

    def test_enter_space_and_escape_close_the_box_and_the_focus_comes_back_to_the_button(self):
        for key in (Keys.ENTER, Keys.SPACE, Keys.ESCAPE):
            with self.subTest(key=repr(key)):
                self.browser.click('Button1')
                self.browser.box()
                self.browser.keys(key)
                self.browser.wait(lambda: not self.browser.shown().get('box'), message='the box stayed open')
                self.browser.wait(lambda: self.browser.shown()['focus'] == 'Button1',
                                  message='the focus did not come back to the solve button')
                self.assertEqual(self.browser.js('return document.activeElement.dataset.control'), 'Button1')

    def test_focus_comes_back_to_the_box_that_had_it(self):
        # Space on the focused solve button solves, as a click does.
        self.browser.keys(*[Keys.TAB] * 12)
        self.browser.wait(lambda: self.browser.shown()['focus'] == 'Button1')
        self.browser.keys(Keys.SPACE)
        self.browser.box()
        self.browser.close_box()
        self.browser.wait(lambda: self.browser.shown()['focus'] == 'Button1')
        self.browser.chord(Keys.SHIFT, Keys.TAB)
        self.browser.wait(lambda: self.browser.shown()['focus'] == 'b3')

    @browser.needs('cdp')
    def test_a_pasted_megabyte_gives_its_error_box(self):
        origin = self.browser.server.url.rstrip('/')
        self.browser.cdp('Browser.grantPermissions', origin=origin,
                         permissions=['clipboardReadWrite', 'clipboardSanitizedWrite'])
        megabyte = '7' * (1 << 20) + 'x'
        self.browser.js('return navigator.clipboard.writeText(arguments[0])', megabyte)
        self.browser.fill('a11', '')
        self.browser.chord(Keys.CONTROL, 'v')
        self.browser.wait(lambda: len(self.browser.texts('a11')[0]) == len(megabyte),
                          message='the paste did not arrive')
        self.browser.click('Button1')
        box = self.browser.box()
        text = box['text']
        # On one line as wide as the form, its middle cut.
        self.assertTrue(text.startswith("'7777"), text[:40])
        self.assertTrue(text.endswith(" integer value."), text[-40:])
        self.assertIn('\u2026', text)
        self.assertEqual((box['lines'], box['onPage']), (1, True))

    @browser.needs('cdp')
    def test_a_pasted_nul_shows_in_the_error_box_where_it_stands(self):
        origin = self.browser.server.url.rstrip('/')
        self.browser.cdp('Browser.grantPermissions', origin=origin,
                         permissions=['clipboardReadWrite', 'clipboardSanitizedWrite'])
        self.browser.js('return navigator.clipboard.writeText(arguments[0])', '1\u00002')
        self.browser.fill('a11', '')
        self.browser.chord(Keys.CONTROL, 'v')
        self.browser.wait(lambda: self.browser.texts('a11') == ['1\u00002'], message='the paste did not arrive')
        self.browser.click('Button1')
        shown = "'1\u24002' is not a valid integer value."
        self.assertEqual(self.browser.box()['text'], shown)
        self.browser.wait(lambda: self.browser.js('return document.getElementById("mirror-box-text").textContent')
                          == shown, message="the page's dialog does not say the box's text")

    def test_a_pasted_control_character_is_drawn_in_the_error_box(self):
        # Two controls whose pictures are as wide, STX and ACK, of different
        # letters: their boxes differ where the picture stands, and nowhere if
        # the page draws neither (or the same empty box for both).
        pictures = []
        for control in '\u0002\u0006':
            with self.subTest(hex(ord(control))):
                self.browser.open()
                self.browser.fill('a11', '')
                self.browser.paste('1%s2' % control)
                self.browser.wait(lambda: self.browser.texts('a11') == ['1%s2' % control],
                                  message='the paste did not arrive')
                self.browser.click('Button1')
                self.assertEqual(self.browser.box()['text'],
                                 "'1%s2' is not a valid integer value." % chr(0x2400 + ord(control)))
                pictures.append(self.settled_picture())
        # The pictures' letters are small and grey at 9 points: a faint difference counts.
        differing = ImageChops.difference(*pictures).convert('L').point(lambda v: 255 if v > 24 else 0)
        self.assertGreater(differing.histogram()[255], 10, 'the two pictures are drawn alike')
        left, top, right, bottom = differing.getbbox()
        # Within a glyph's cell at the box's 9 points.
        self.assertLessEqual((right - left, bottom - top), (14, 16), 'the pictures differ beyond the glyph')

    def settled_picture(self):
        """The form's picture once two in a row are the same."""
        last = {'picture': self.browser.picture()}

        def steady():
            previous, last['picture'] = last['picture'], self.browser.picture()
            return previous.tobytes() == last['picture'].tobytes()
        self.browser.wait(steady, message='the picture did not settle')
        return last['picture']

    def test_the_error_box_shows_a_message_whole_where_it_fits(self):
        # As the Linux program's box shows them: a message as wide as the
        # form or less on one line, a longer one wrapped at its spaces.
        cases = [
            ('41 characters', 'aababcabc', True),
            ('60 characters', '12 345 678 901 234 567 89 01', True),
            ('119 characters', ' '.join(['1234567'] * 11), False),
        ]
        for name, typed, one_line in cases:
            with self.subTest(name):
                self.browser.open()
                self.browser.fill('a11', typed)
                self.browser.click('Button1')
                box = self.browser.box()
                self.assertEqual(box['text'], "'%s' is not a valid integer value." % typed)
                self.assertEqual(len(box['text']), int(name.split()[0]))
                self.assertEqual(box['lines'] == 1, one_line, box['lines'])
                self.assertTrue(box['onPage'])
                self.browser.close_box()


class SeparatorTest(BrowserTest):
    """The decimal separator follows the browser's language, at start and
    whenever the browser announces a change."""

    def solve_half(self):
        self.browser.fill_matrix(HALF)
        self.browser.click('Button1')
        self.browser.wait(lambda: self.browser.texts('Delta') == ['18'])
        return self.browser.texts('X1')[0]

    def test_separator_at_start_and_after_a_language_change(self):
        # German is one of the languages whose data Qt here does without.
        separators = {'ru-RU': ',', 'en-US': '.', 'de-DE': ','}
        for start, later in [('ru-RU', 'en-US'), ('en-US', 'ru-RU'), ('de-DE', 'en-US')]:
            with self.subTest(start=start):
                self.browser.set_language(start)
                self.browser.open()
                first = self.solve_half()
                self.assertEqual(first, 'X1=0%s5' % separators[start])
                self.browser.set_language(later)
                # Chromium takes the override without announcing it; the test
                # announces it, as the browser does when its user changes them.
                self.browser.js('window.dispatchEvent(new Event("languagechange"))')
                # What is on show stays until the next solve.
                self.assertEqual(self.browser.texts('X1'), [first])
                self.browser.fill('Delta', '')
                self.browser.click('Button1')
                expected = 'X1=0%s5' % separators[later]
                self.browser.wait(lambda: self.browser.texts('X1') == [expected])

    def test_what_is_no_language_tag_is_passed_over(self):
        # "C" is what a browser started under LANG=C.UTF-8 may list; Intl
        # takes neither it nor "" for a language.
        for languages, separator in [(['C'], '.'), ([''], '.'), (['C', 'ru-RU'], ','), (['', 'C', 'en-US'], '.')]:
            with self.subTest(languages=languages):
                script = self.browser.cdp('Page.addScriptToEvaluateOnNewDocument', source=(
                    'Object.defineProperty(Navigator.prototype, "languages", {get: () => %s});'
                    'Object.defineProperty(Navigator.prototype, "language", {get: () => %s});'
                    % (json.dumps(languages), json.dumps(languages[0]))))['identifier']
                try:
                    self.browser.open()
                    self.assertEqual(self.solve_half(), 'X1=0%s5' % separator)
                finally:
                    self.browser.cdp('Page.removeScriptToEvaluateOnNewDocument', identifier=script)


class LanguageSeparatorTest(unittest.TestCase):
    """The decimal separator of the browser's language, in a browser of each
    language: the engines but Chromium take their languages as they start."""

    def test_a_half_reads_with_the_languages_separator(self):
        if not browser.SITE:
            self.skipTest('SOLVE3_SITE names no built site')
        for language, expected in [('ru-RU', 'X1=0,5'), ('en-US', 'X1=0.5')]:
            with self.subTest(language=language):
                shown = browser.Browser(language)
                try:
                    shown.open()
                    shown.fill_matrix(HALF)
                    shown.click('Button1')
                    shown.wait(lambda: shown.texts('Delta') == ['18'], message='no solve')
                    self.assertEqual(shown.texts('X1'), [expected])
                finally:
                    shown.stop()


class WindowTest(BrowserTest):
    def taskbar(self):
        return self.browser.js('const b = document.getElementById("taskbar");'
                               'return b.hidden ? null : b.textContent;')

    def form_visible(self):
        return self.browser.js('return getComputedStyle(document.getElementById("form")).visibility'
                               ' === "visible"')

    def test_minimize_and_restore(self):
        self.browser.fill('b2', '42')
        self.browser.click('Button4')
        self.browser.wait(lambda: self.taskbar() == TITLE, message='no taskbar button')
        self.assertFalse(self.form_visible())
        # Its icon is the program's own picture, pixel for pixel where it is not transparent.
        width, pixels = self.browser.js('''
            const img = document.getElementById('taskbar-icon');
            return img.decode().then(() => {
              const canvas = document.createElement('canvas');
              canvas.width = img.naturalWidth;
              canvas.height = img.naturalHeight;
              const context = canvas.getContext('2d');
              context.drawImage(img, 0, 0);
              return [canvas.width, Array.from(context.getImageData(0, 0, canvas.width, canvas.height).data)];
            });''')
        xpm = Image.open(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'app', 'solve3.xpm'))
        shown = [tuple(pixels[i:i + 4]) for i in range(0, len(pixels), 4)]
        self.assertEqual(width, 32)
        self.assertEqual([p if p[3] else None for p in shown],
                         [p if p[3] else None for p in xpm.convert('RGBA').getdata()])
        # Minimize while minimized changes nothing.
        self.browser.js('solve3.solve3Page.minimize({title: "Other", icon: ""})')
        self.assertEqual(self.taskbar(), TITLE)
        self.browser.click_element('#taskbar')
        self.browser.wait(self.form_visible, message='the form did not come back')
        self.assertIsNone(self.taskbar())
        self.assertEqual(self.browser.form_rect()[:2], self.browser.js(
            'const r = document.getElementById("desktop").getBoundingClientRect();'
            'return [r.left, r.top];'))
        self.assertEqual(self.browser.texts('b2'), ['42'])
        self.browser.wait(lambda: self.browser.shown()['focus'] == 'Button4')

    def test_exit_ends_the_program_and_the_page_says_so(self):
        self.browser.click('Button3')
        ended = self.browser.wait(lambda: self.browser.js(
            'const e = document.getElementById("ended"); return e.hidden ? null : e.innerText;'),
            message='the page did not say the program ended')
        self.assertIn('Программа завершена.', ended)
        self.assertIsNone(self.browser.js('return document.querySelector("canvas")'))
        # The ended program's module stays on the old page until the reload replaces it.
        self.browser.js('window.solve3Ended = true')
        self.browser.click_element('#restart')
        self.browser.wait(lambda: self.browser.js('return !window.solve3Ended && !!(window.solve3 && solve3.solve3State)'),
                          message='the program did not start again')
        self.browser.wait(lambda: self.browser.shown()['focus'] == 'a11', message='a11 has no focus')


class PhoneBrowserTest(BrowserTest):
    """An upright phone, 360 CSS pixels wide, three device pixels to one, touch."""
    device = (360, 740, 3, True)
    needs = frozenset({'touch'})

    def tap(self, name):
        self.tap_at(self.point(name))

    def tap_at(self, point):
        """A finger down and up at POINT, {'x': …, 'y': …} in CSS pixels."""
        self.browser.tap_at(point)

    def point(self, name):
        """Where the control is, in the page's CSS pixels, as touch events take it."""
        left, top, width, height = browser.LAYOUT[name]
        form_left, form_top, _, _ = self.browser.form_rect()
        return {'x': form_left + left + width / 2, 'y': form_top + top + height / 2}

    def wait_until_the_form_fits(self):
        def overhang():
            """How far the form reaches past the screen's right edge, in screen pixels."""
            scale = self.browser.js('return visualViewport.scale')
            width = self.browser.js('return visualViewport.width') * scale
            left, _, form_width, _ = self.browser.form_rect()
            return (left + form_width) * scale - width
        # The browser scales the page in its own time after a load or a turn.
        self.browser.wait(lambda: overhang() <= 0.5, message='the form runs off the screen')


class PhoneStartTest(PhoneBrowserTest):
    """The page as it first comes up on the phone, in a browser of its own:
    a box tapped before may leave the browser zoomed in."""

    def test_the_whole_form_is_on_screen_and_a_tap_solves(self):
        self.wait_until_the_form_fits()
        self.tap('Button1')
        box = self.browser.box()
        self.assertEqual(box['text'], "'a11' is not a valid integer value.")


class PhoneTest(PhoneBrowserTest):
    """Tapping and turning the phone, one browser for both."""

    def test_a_tapped_box_brings_up_the_keyboard_and_takes_its_text(self):
        self.tap('a12')
        self.browser.wait(lambda: self.browser.shown()['focus'] == 'a12')
        self.browser.wait(lambda: self.browser.js('const e = document.activeElement; return [e.tagName, e.type]')
                          == ['INPUT', 'text'], message='no keyboard came up')
        self.browser.insert_text('42')
        self.browser.wait(lambda: '42' in self.browser.texts('a12')[0], message='the text did not reach a12')
        # Only there: the box the form had focused at start keeps its text.
        self.assertEqual(self.browser.texts('a11'), ['a11'])
        # A tap on the button takes the keyboard away again: no text box has
        # the page's focus.
        self.tap('Button1')
        self.browser.box()
        self.browser.wait(lambda: self.browser.js('return document.activeElement.tagName') != 'INPUT',
                          message='the keyboard stayed up')

    @browser.needs('emulation')
    def test_turned_sideways_it_shows_the_form_unscaled_and_turned_back_it_fits(self):
        width, height, scale, touch = self.device
        upright = dict(width=width, height=height, deviceScaleFactor=scale, mobile=touch)
        try:
            self.browser.emulate(**dict(upright, width=height, height=width))
            self.browser.wait(lambda: self.browser.js('return visualViewport.scale') == 1,
                              message='the page stayed scaled down')
            _, _, form_width, _ = self.browser.form_rect()
            self.assertEqual(form_width, 442)
        finally:
            self.browser.emulate(**upright)
        self.wait_until_the_form_fits()


class UnsupportedBrowserTest(unittest.TestCase):
    """A browser that cannot run the program gets one line in Russian."""

    def test_one_line_says_what_is_missing(self):
        if not browser.SITE:
            self.skipTest('SOLVE3_SITE names no built site')
        cases = [
            ('no WebAssembly', 'delete window.WebAssembly;', 'WebAssembly'),
            ('no WebGL', 'HTMLCanvasElement.prototype.getContext = () => null;', 'WebGL'),
            ('scripts off', None, 'JavaScript'),
        ]
        for name, script, named in cases:
            with self.subTest(name):
                chrome = browser.Browser()
                try:
                    if script:
                        chrome.cdp('Page.addScriptToEvaluateOnNewDocument', source=script)
                    else:
                        chrome.cdp('Emulation.setScriptExecutionDisabled', value=True)
                    chrome.driver.get(chrome.server.url)
                    lines = [line for line in chrome.driver.find_element('tag name', 'body').text.splitlines()
                             if line.strip()]
                    self.assertEqual(len(lines), 1, lines)
                    self.assertIn(named, lines[0])
                    self.assertFalse(chrome.driver.find_elements('css selector', '#form canvas'))
                finally:
                    chrome.stop()


# The form at another pixel ratio is the 1x form scaled: compared in cells
# of this many CSS pixels, where edges and glyphs drawn at another size
# average out, a cell differs by at most ALLOWED_CELL_DIFFERENCE in a
# channel. A box or a label left undrawn differs by 150 or more.
CELL = 10
ALLOWED_CELL_DIFFERENCE = 80


def cell_differences(reference, picture, ratio):
    """The cells of picture, at ratio device pixels to a CSS pixel, that
    differ from the 1x reference scaled to its size: (column, row, difference)."""
    scaled = reference.resize(picture.size, Image.LANCZOS)
    cells = (max(1, round(picture.width / (CELL * ratio))), max(1, round(picture.height / (CELL * ratio))))
    a, b = scaled.resize(cells, Image.BOX), picture.resize(cells, Image.BOX)
    found = []
    for row in range(cells[1]):
        for column in range(cells[0]):
            difference = max(abs(p - q) for p, q in zip(a.getpixel((column, row)), b.getpixel((column, row))))
            if difference > ALLOWED_CELL_DIFFERENCE:
                found.append((column, row, difference))
    return found


def assert_drawn_like(test, reference, ratio, name):
    """Waits for the form on screen to match the 1x reference at ratio; saves
    the picture as web-NAME.png where it does not."""
    last = {}

    def matches():
        last['picture'] = test.browser.screen_picture()
        last['differences'] = cell_differences(reference, last['picture'], ratio)
        return not last['differences']
    try:
        test.browser.wait(matches)
    except TimeoutException:
        last['picture'].save(os.path.join(os.environ.get('SOLVE3_TEST_OUTPUT', '.'), 'web-%s.png' % name))
        test.fail('cells (column, row, difference) unlike the 1x form: %s' % last['differences'][:20])


class PixelRatioTest(BrowserTest):
    """A screen or a browser's zoom at device pixel ratios from 0.5 to 3:
    the canvas has a pixel for each device pixel and shows the whole form."""
    needs = frozenset({'ratio'})

    def set_ratio(self, ratio):
        self.browser.set_ratio(ratio)

    def test_the_canvas_draws_every_device_pixel_and_the_whole_form(self):
        self.set_ratio(1)
        self.browser.open()
        reference = self.browser.screen_picture()
        for ratio in [0.5, 0.67, 0.9, 1.25, 2, 3]:
            with self.subTest(ratio=ratio):
                self.set_ratio(ratio)
                self.browser.open()
                size = self.browser.js('const c = document.querySelector("#form canvas");'
                                       'return [c.width, c.height];')
                # The canvas is the CSS size times the ratio, rounded down.
                self.assertEqual(size, [int(442 * ratio), int(446 * ratio)])
                assert_drawn_like(self, reference, ratio, 'ratio-%s' % ratio)


class PhonePixelRatioTest(BrowserTest):
    """A phone with one device pixel to a CSS pixel, upright: the page
    scales itself down to fit, and the form is drawn whole at that scale."""
    device = (360, 740, 1, True)

    @classmethod
    def setUpClass(cls):
        # The 1x form on a desktop first: a browser's stop ends every
        # browser of the process.
        if browser.SITE:
            desktop = browser.Browser()
            try:
                desktop.open()
                cls.reference = desktop.screen_picture()
            finally:
                desktop.stop()
        super().setUpClass()

    def test_the_scaled_page_shows_the_whole_form(self):
        reference = self.reference
        scale = self.browser.wait(lambda: self.browser.js('return visualViewport.scale < 1 && visualViewport.scale'),
                                  message='the page did not scale itself down')
        self.browser.wait(lambda: self.browser.js('return document.querySelector("#form canvas").width')
                          == int(442 * scale), message="the canvas did not follow the page's scale")
        assert_drawn_like(self, reference, scale, 'phone-1x')


if __name__ == '__main__':
    browser.run()
