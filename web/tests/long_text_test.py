#!/usr/bin/python3
"""A megabyte pasted into a11, then typed into and moved through with the
keys: the text, the caret and the selection the form ends with, and what
the page's box shows of them, whose value is then only a window of the
text around the caret."""
import random
import unittest

from selenium.common.exceptions import TimeoutException
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

from browser import LAYOUT, BrowserTest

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


def words(length):
    """Words of letters of unlike widths, kerning pairs and two scripts, in
    an order that does not repeat: a glyph or an advance of the text before
    an edit, taken for the wrong place in the text after it, would show."""
    choice = random.Random(3).choice
    vocabulary = ['AVATAR', 'To', 'Ту', 'Привет', 'wavy', 'fiord', '12-34', 'ÉTÉ', 'illi', 'W', 'Ж']
    text = []
    size = 0
    while size < length:
        text.append(choice(vocabulary))
        size += len(text[-1]) + 1
    return ' '.join(text)[:length]


WORDS = words(1 << 20)

# Wide letters at the end of a text of narrow ones, shown with the box
# scrolled to its end and laid out by their widths.
WIDE = 'x' * (END - 7) + 'W' * 7

# Edits after which the box, scrolled to its end, must show what a page given
# the edited text by one paste shows: the text, the keys (a tuple: keys with
# a modifier held), and the text they give, or None where Qt's word breaks
# say.
EDITS = [
    ('a letter typed at the start', WORDS, [Keys.HOME, 'W'], 'W' + WORDS),
    ('a letter erased at the start', WORDS, [Keys.HOME, Keys.DELETE], WORDS[1:]),
    ('two typed near the end', WORDS, [Keys.LEFT] * 40 + ['Т', 'у'], WORDS[:-40] + 'Ту' + WORDS[-40:]),
    ('two typed two words back from the end', WORDS, [(Keys.CONTROL, Keys.LEFT, Keys.LEFT), 'V', 'A'], None),
    # As long as what it replaces, in the same place: only the characters
    # tell the text before from the text after.
    ('a wide letter replaced by a narrow one', WIDE, [Keys.LEFT] * 3 + [(Keys.SHIFT, Keys.LEFT), 'i'],
     WIDE[:-4] + 'i' + WIDE[-3:]),
]


# The lengths on either side of the longest text the page's box holds whole
# (4,096), and beyond; digits in turn, so that a typed «1» or a pasted run of
# them shares its start or its end with what it replaces.
LENGTHS = [10, 4095, 4096, 4097, 5000, 1 << 20]


def digits(length):
    return ('1234567890' * (length // 10 + 1))[:length]


# Each edit: the keys after the text is pasted over a11 (a tuple: keys with a
# modifier held; TYPE types and PASTE pastes the text the edit names), what
# it types or pastes, and the text it leaves, as a QLineEdit leaves it: the
# selection replaced by what is typed or pasted, or erased.
TYPE, PASTE = object(), object()
SELECTION_TO_THE_START = [Keys.END] + [Keys.LEFT] * 3 + [(Keys.SHIFT, Keys.HOME)]
SELECTION_TO_THE_END = [Keys.HOME] + [Keys.RIGHT] * 3 + [(Keys.SHIFT, Keys.END)]
WHOLE_EDITS = [
    ('select all, typing the first character', [(Keys.CONTROL, 'a'), TYPE], lambda text: text[0],
     lambda text: text[0]),
    ('select all, typing the last character', [(Keys.CONTROL, 'a'), TYPE], lambda text: text[-1],
     lambda text: text[-1]),
    ('select all, a paste sharing the text\'s end', [(Keys.CONTROL, 'a'), PASTE],
     lambda text: text[-4:], lambda text: text[-4:]),
    ('a paste over all but the first three, sharing their start', SELECTION_TO_THE_END + [PASTE],
     lambda text: text[3:7], lambda text: text[:7]),
    ('Backspace over all but the last three', SELECTION_TO_THE_START + [Keys.BACKSPACE],
     lambda text: None, lambda text: text[-3:]),
    ('Delete over all but the first three', SELECTION_TO_THE_END + [Keys.DELETE],
     lambda text: None, lambda text: text[:3]),
]


class EditAtAnyLengthTest(BrowserTest):
    """Each edit of a text of each length leaves what the Linux program's box
    leaves, and undo gives back the text."""

    def setUp(self):
        BrowserTest.setUp(self)
        origin = self.browser.server.url.rstrip('/')
        self.browser.cdp('Browser.grantPermissions', origin=origin,
                         permissions=['clipboardReadWrite', 'clipboardSanitizedWrite'])

    def a11(self):
        return self.browser.js(
            'const text = solve3.solve3State(true).texts.a11; let at = 0;'
            'while (at < text.length && text[at] === window.expected[at]) at++;'
            'return {same: text === window.expected, length: text.length, differsAt: at};')

    def expect(self, text, what):
        self.browser.js('window.expected = arguments[0]', text)
        try:
            self.browser.wait(lambda: self.a11()['same'], timeout=30)
        except TimeoutException:
            shown = self.a11()
            self.fail('%s: a11 holds %d characters, differing from the %d expected at %d'
                      % (what, shown['length'], len(text), shown['differsAt']))

    def paste(self, text):
        self.browser.js('return navigator.clipboard.writeText(arguments[0])', text)
        self.browser.chord(Keys.CONTROL, 'v')

    def test_edits_of_texts_of_every_length(self):
        for length in LENGTHS:
            text = digits(length)
            for case, keys, given, edited in WHOLE_EDITS:
                with self.subTest(length=length, case=case):
                    self.browser.fill('a11', '')
                    self.paste(text)
                    self.expect(text, 'the paste')
                    for key in keys:
                        if key is TYPE:
                            self.browser.keys(given(text))
                        elif key is PASTE:
                            self.paste(given(text))
                        elif isinstance(key, tuple):
                            modifier, *chord = key
                            ActionChains(self.browser.driver).key_down(modifier).send_keys(*chord) \
                                .key_up(modifier).perform()
                        else:
                            self.browser.keys(key)
                    self.expect(edited(text), 'the edit')
                    self.browser.chord(Keys.CONTROL, 'z')
                    self.expect(text, 'undo')


# Word moves and erases by Qt's rule, which the Linux program follows: a
# word's end is the next word's start. Each case: the text, the keys from
# its start (a tuple: keys with a modifier held), and the text and the
# selection they give.
WORD_KEYS = [
    ('Ctrl+Right once', '1 2 3', [(Keys.CONTROL, Keys.RIGHT)], '1 2 3', [2, 2]),
    ('Ctrl+Right twice', '1 2 3', [(Keys.CONTROL, Keys.RIGHT, Keys.RIGHT)], '1 2 3', [4, 4]),
    ('Ctrl+Shift+Right twice', '1 2 3', [(Keys.CONTROL, Keys.SHIFT, Keys.RIGHT, Keys.RIGHT)], '1 2 3', [0, 4]),
    ('Ctrl+Left from the end', '1 2 3', [Keys.END, (Keys.CONTROL, Keys.LEFT)], '1 2 3', [4, 4]),
    ('Ctrl+Delete', '12 34', [(Keys.CONTROL, Keys.DELETE)], '34', [0, 0]),
    ('Ctrl+Backspace from the end', '12 34', [Keys.END, (Keys.CONTROL, Keys.BACKSPACE)], '12 ', [3, 3]),
    ('Ctrl+Backspace after a space', '12 34', [Keys.END] + [Keys.LEFT] * 2 + [(Keys.CONTROL, Keys.BACKSPACE)],
     '34', [0, 0]),
]


class WordKeysTest(BrowserTest):
    def test_word_keys_follow_the_linux_program(self):
        for case, text, keys, after, selection in WORD_KEYS:
            with self.subTest(case):
                self.browser.fill('a11', text)
                self.browser.keys(Keys.HOME)
                self.browser.wait(lambda: self.browser.shown()['selection'][:2] == [0, 0])
                for key in keys:
                    if isinstance(key, tuple):
                        chain = ActionChains(self.browser.driver)
                        held = [k for k in key if k in (Keys.CONTROL, Keys.SHIFT)]
                        for modifier in held:
                            chain.key_down(modifier)
                        chain.send_keys(*[k for k in key if k not in held])
                        for modifier in reversed(held):
                            chain.key_up(modifier)
                        chain.perform()
                    else:
                        self.browser.keys(key)
                expected = (after, selection)
                try:
                    self.browser.wait(lambda: (self.browser.texts('a11')[0], self.browser.shown()['selection'][:2])
                                      == expected, timeout=10)
                except TimeoutException:
                    self.fail('a11 reads %r, selection %s; the Linux program gives %r, %s'
                              % (self.browser.texts('a11')[0], self.browser.shown()['selection'][:2], after, selection))
                # The page's box shows what the form holds.
                self.assertEqual(self.browser.js('return document.getElementById("mirror-a11").value'), after)


class LongTextTest(BrowserTest):
    def setUp(self):
        super().setUp()
        origin = self.browser.server.url.rstrip('/')
        self.browser.cdp('Browser.grantPermissions', origin=origin,
                         permissions=['clipboardReadWrite', 'clipboardSanitizedWrite'])
        self.browser.js('window.longText = arguments[0]', TEXT)

    def a11_length(self):
        return self.browser.js('return solve3.solve3State(true).texts.a11.length')

    def caret(self):
        return self.browser.js('return solve3.solve3State(true).selection')[1]

    def paste(self, text=None):
        """text, or the digits the page holds already, pasted over a11."""
        if text is None:
            self.browser.js('return navigator.clipboard.writeText(window.longText)')
        else:
            self.browser.js('return navigator.clipboard.writeText(arguments[0])', text)
        length = END if text is None else len(text)
        self.browser.fill('a11', '')
        self.browser.chord(Keys.CONTROL, 'v')
        self.browser.wait(lambda: self.a11_length() == length, message='the paste did not arrive')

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
            'const shown = solve3.solve3State(true); const box = document.getElementById("mirror-a11");'
            'const text = shown.texts.a11; let at = 0;'
            'while (at < text.length && text[at] === window.expected[at]) at++;'
            'return {same: text === window.expected, length: text.length, differsAt: at,'
            ' selection: shown.selection.slice(0, 2), selected: shown.selected.length,'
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

    def a11_at_its_end(self, length):
        """a11 scrolled to its end from its start, as Qt scrolls a caret
        that has gone past the box's right edge, whatever the scrolls
        before; without the focus, and so without a blinking caret. Qt
        scrolls where it paints, so each key waits for a frame."""
        for key, caret in ((Keys.HOME, 0), (Keys.END, length)):
            self.browser.keys(key)
            self.browser.wait(lambda: self.caret() == caret, message='the caret did not reach %d' % caret)
            self.browser.js('return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))')
        self.browser.keys(Keys.TAB)
        self.browser.wait(lambda: self.browser.js('return solve3.solve3State(true).focus') not in ('a11', None),
                          message='Tab left the focus in a11')

    def a11_picture(self):
        left, top, width, height = LAYOUT['a11']
        return list(self.browser.picture().crop((left, top, left + width, top + height)).getdata())

    def test_an_edited_text_shows_as_the_same_text_pasted_whole(self):
        for case, before, keys, text in EDITS:
            with self.subTest(case):
                self.paste(before)
                for key in keys:
                    self.press(key)
                length = len(before) + 2 if text is None else len(text)
                self.browser.wait(lambda: self.a11_length() == length, message='the edit did not arrive')
                if text is None:
                    text = self.browser.texts('a11')[0]
                    self.assertNotEqual(text[-2:], 'VA')
                else:
                    self.assertEqual(self.browser.texts('a11'), [text])
                self.a11_at_its_end(len(text))
                # The box repaints in a frame of its own after the keys.
                last = {}

                def steady():
                    previous, last['picture'] = last.get('picture'), self.a11_picture()
                    return previous == last['picture']
                self.browser.wait(steady, message='a11 did not settle')
                edited = last['picture']
                self.paste(text)
                self.a11_at_its_end(len(text))
                try:
                    self.browser.wait(lambda: self.a11_picture() == edited)
                except TimeoutException:
                    self.fail('%d pixels of a11 unlike the edited text\'s'
                              % sum(a != b for a, b in zip(edited, self.a11_picture())))

    def test_word_moves_after_an_edit_go_where_they_go_in_the_text_pasted_whole(self):
        """The characters' attributes that Ctrl+Left reads the words by, at
        the text's end, taken from the text before an edit at its start:
        each of five stops."""
        for case, keys, text in [('a letter typed at the start', [Keys.HOME, 'W'], 'W' + WORDS),
                                 ('a letter erased at the start', [Keys.HOME, Keys.DELETE], WORDS[1:])]:
            with self.subTest(case):
                carets = []
                for before, edits in ((WORDS, keys), (text, [])):
                    self.paste(before)
                    for key in edits:
                        self.press(key)
                    self.browser.wait(lambda: self.a11_length() == len(text), message='the edit did not arrive')
                    self.browser.keys(Keys.END)
                    self.browser.wait(lambda: self.caret() == len(text), message='End did not reach the end')
                    stops = []
                    for _ in range(5):
                        before = self.caret()
                        self.press((Keys.CONTROL, Keys.LEFT))
                        self.browser.wait(lambda: self.caret() < before, message='Ctrl+Left did not move')
                        stops.append(self.caret())
                    carets.append(stops)
                self.assertEqual(carets[0], carets[1])


# Ten million characters, digits in turn, made in the page: a character lost,
# doubled or moved anywhere in them shows.
BIG = 10 * 1000 * 1000


class BigEditsTest(BrowserTest):
    """Ten megabytes pasted into a11 and erased, and again: each edit and
    each undo leaves exactly the text it gives, and the program goes on
    answering after them."""

    def setUp(self):
        super().setUp()
        origin = self.browser.server.url.rstrip('/')
        self.browser.cdp('Browser.grantPermissions', origin=origin,
                         permissions=['clipboardReadWrite', 'clipboardSanitizedWrite'])
        self.browser.js('window.big = "1234567890".repeat(arguments[0] / 10)', BIG)

    def expect(self, expression, what):
        """Waits for a11 to hold the text the page's expression gives."""
        self.browser.js('window.expected = ' + expression)
        try:
            self.browser.wait(lambda: self.browser.js(
                'return solve3.solve3State(true).texts.a11 === window.expected'), timeout=120)
        except TimeoutException:
            shown = self.browser.js(
                'const text = solve3.solve3State(true).texts.a11; let at = 0;'
                'while (at < text.length && text[at] === window.expected[at]) at++;'
                'return [text.length, window.expected.length, at];')
            self.fail('after %s a11 holds %d characters, differing from the %d expected at %d'
                      % ((what,) + tuple(shown)))

    def paste(self):
        self.browser.js('return navigator.clipboard.writeText(window.big)')
        self.browser.chord(Keys.CONTROL, 'v')

    def erase(self):
        self.browser.select_all()
        self.browser.keys(Keys.BACKSPACE)

    def test_four_big_edits_in_a_row(self):
        self.browser.fill('a11', '')
        for what, edit, text in [('the paste', self.paste, 'window.big'), ('the erase', self.erase, '""'),
                                 ('the second paste', self.paste, 'window.big'),
                                 ('the second erase', self.erase, '""')]:
            edit()
            self.expect(text, what)
        self.browser.keys('5')
        self.expect('"5"', 'a key typed after them')

    def test_undo_gives_back_the_text_before_a_big_paste_and_a_big_erase(self):
        # A paste after typing is an undo step of its own. (Into a box just
        # emptied it is not: Qt undoes it with the erase before it.)
        self.browser.fill('a11', '12')
        self.paste()
        self.expect('"12" + window.big', 'the paste')
        self.browser.chord(Keys.CONTROL, 'z')
        self.expect('"12"', 'undo after the paste')
        self.paste()
        self.expect('"12" + window.big', 'the paste made again')
        # A selection made leftwards, with the caret at its start, erased:
        # undo gives back the text and the selection, which a key replaces.
        self.browser.keys(Keys.END, Keys.LEFT, Keys.LEFT)
        ActionChains(self.browser.driver).key_down(Keys.SHIFT).send_keys(Keys.HOME).key_up(Keys.SHIFT).perform()
        self.browser.keys(Keys.BACKSPACE)
        self.expect('window.big.slice(-2)', 'the erase of all but the last two')
        self.browser.chord(Keys.CONTROL, 'z')
        self.expect('"12" + window.big', 'undo after the erase')
        self.browser.keys('5')
        self.expect('"5" + window.big.slice(-2)', 'a key typed over the selection undo gave back')

if __name__ == '__main__':
    unittest.main(verbosity=2)
