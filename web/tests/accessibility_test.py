#!/usr/bin/python3
"""The form as a screen reader gets it in the browser: the page's
accessibility tree, read through the DevTools protocol as the browser hands it
to screen readers, while the form is driven from the keyboard."""
import json
import os
import unittest

from selenium.common.exceptions import TimeoutException, WebDriverException
from selenium.webdriver.common.keys import Keys

import browser
from browser import BrowserTest, MATRIX
from program_test import EXAMPLE, TITLE

HEADING = 'Впишите соответствующую системе матрицу'
# The grid's boxes in the form's order, with their places as the program
# describes them.
GRID = [('a11', 'строка 1, столбец 1'), ('a21', 'строка 2, столбец 1'), ('a31', 'строка 3, столбец 1'),
        ('a12', 'строка 1, столбец 2'), ('a22', 'строка 2, столбец 2'), ('a32', 'строка 3, столбец 2'),
        ('a13', 'строка 1, столбец 3'), ('a23', 'строка 2, столбец 3'), ('a33', 'строка 3, столбец 3'),
        ('b1', 'правая часть, строка 1'), ('b2', 'правая часть, строка 2'), ('b3', 'правая часть, строка 3')]
# The four determinant boxes, each named by the label before it.
RESULT_LABELS = ['Дельта =', 'Дельта X1 =', 'Дельта X2=', 'Дельта X3=']
CREDIT = 'Разработчики Solve3, 22.12.2026 12:00'


def form_tree(grid, results, unknowns, announced=''):
    """The rows of the form's tree: the grid's texts by box name, the four
    determinants' and the three unknowns' texts, what the live region said."""
    rows = [(0, 'heading', HEADING, '', ''), (0, 'group', HEADING, '', '')]
    rows += [(1, 'textbox', name, grid[name], place) for name, place in GRID]
    rows.append((0, 'button', 'Решить Крамером', '', ''))
    for label, text in zip(RESULT_LABELS, results):
        rows += [(0, 'StaticText', label, '', ''), (0, 'textbox', label, text, '')]
    rows += [(0, 'button', 'Выход', '', ''), (0, 'button', 'Минимизировать', '', '')]
    rows += [(0, 'StaticText', text, '', '') for text in unknowns]
    rows += [(0, 'StaticText', CREDIT, '', ''), (0, 'status', '', '', '')]
    if announced:
        rows.append((1, 'StaticText', announced, '', ''))
    return rows


START = form_tree({name: name for name, _ in GRID}, [''] * 4, ['X1', 'X2', 'X3'])


def row_of(name):
    """The grid box's row in START, which names it."""
    return next(row for row in START if row[1] == 'textbox' and row[2] == name)


class AccessibilityTreeTest(BrowserTest):
    maxDiff = None

    def tree_is(self, rows, focused, message):
        """Waits for the tree and its focus to be these (the page follows the
        form in its own time), and shows how they differ when they are not."""
        try:
            self.browser.wait(lambda: self.browser.accessibility_tree() == (rows, focused), message=message)
        except TimeoutException:
            self.assertEqual(self.browser.accessibility_tree(), (rows, focused), message)

    def test_at_start_every_control_is_named_and_placed_and_a11_has_the_focus(self):
        self.tree_is(START, row_of('a11'), 'the start tree')
        # Its text selected, as the form's is.
        self.assertEqual(self.browser.js('const e = document.activeElement;'
                                         'return [e.selectionStart, e.selectionEnd];'), [0, 3])

    def test_tab_and_shift_tab_move_the_focus_in_the_form_order_with_the_text_selected(self):
        self.browser.keys(Keys.TAB)
        self.tree_is(START, row_of('a21'), 'after Tab')
        self.assertEqual(self.browser.shown()['selected'], 'a21')
        self.assertEqual(self.browser.js('const e = document.activeElement;'
                                         'return [e.selectionStart, e.selectionEnd];'), [0, 3])
        self.browser.chord(Keys.SHIFT, Keys.TAB)
        self.tree_is(START, row_of('a11'), 'after Shift+Tab')

    def test_typed_text_is_the_box_value_in_the_form_and_in_the_tree(self):
        self.browser.keys('-1', Keys.LEFT, '2')
        self.browser.wait(lambda: self.browser.texts('a11') == ['-21'])
        rows = [row if row[2] != 'a11' else row[:3] + ('-21',) + row[4:] for row in START]
        self.tree_is(rows, rows[2], 'after typing')

    def test_the_worked_example_shows_its_results_and_announces_the_unknowns(self):
        self.browser.fill_matrix(EXAMPLE)
        self.browser.click('Button1')
        rows = form_tree(dict(zip(MATRIX, EXAMPLE)), ['-1', '-2', '-3', '1'], ['X1=2', 'X2=3', 'X3=-1'],
                         announced='X1 = 2, X2 = 3, X3 = -1')
        self.tree_is(rows, (0, 'button', 'Решить Крамером', '', ''), 'after the worked example')

    def test_the_error_box_is_a_modal_dialog_with_the_focus_then_the_form_has_it_back(self):
        self.browser.keys(*[Keys.TAB] * 12)
        self.browser.wait(lambda: self.browser.shown()['focus'] == 'Button1')
        self.browser.keys(Keys.SPACE)
        message = "'a11' is not a valid integer value."
        ok = (1, 'button', 'OK', '', '')
        # The form stays behind it, out of reach of the keys.
        self.tree_is(START + [(0, 'dialog', TITLE, '', message), (1, 'heading', TITLE, '', ''),
                              (1, 'paragraph', '', '', ''), ok],
                     ok, 'with the error box open')
        self.browser.keys(Keys.TAB)
        self.assertEqual(self.browser.js('return document.activeElement.textContent'), 'OK')
        self.browser.keys(Keys.ENTER)
        self.tree_is(START, (0, 'button', 'Решить Крамером', '', ''), 'after the box')
        self.assertFalse(self.browser.shown().get('box'))


def on_one_line(a, b):
    """Whether two boxes (left, top, width, height) are on one line as a screen
    reader reading by lines takes them, Orca among them: they overlap in
    height and their middles lie within 5 px of each other."""
    top, bottom = max(a[1], b[1]), min(a[1] + a[3], b[1] + b[3])
    return top < bottom and abs(a[1] + a[3] / 2 - (b[1] + b[3] / 2)) <= 5


def reading_pieces(chrome):
    """What a screen reader reads the page by, in the page's order: a
    (text, box) for each box (its value), button, heading and text (one
    for each line a text is laid out on), box as (left, top, width,
    height) in the page."""
    nodes = chrome.cdp('Accessibility.getFullAXTree')['nodes']
    by_id = {node['nodeId']: node for node in nodes}
    found = []

    def walk(node_id):
        node = by_id[node_id]
        role = node.get('role', {}).get('value')
        if not node.get('ignored') and role in ('textbox', 'button', 'heading', 'StaticText'):
            field = 'value' if role == 'textbox' else 'name'
            found.append((node.get(field, {}).get('value') or '', node['backendDOMNodeId']))
            return
        for child in node.get('childIds', []):
            walk(child)

    walk(nodes[0]['nodeId'])
    pieces = []
    for text, backend in found:
        target = chrome.cdp('DOM.resolveNode', backendNodeId=backend)['object']['objectId']
        boxes = chrome.cdp('Runtime.callFunctionOn', objectId=target, returnByValue=True, functionDeclaration=(
            'function () {'
            '  let rects = [this.getBoundingClientRect ? this.getBoundingClientRect() : null];'
            '  if (this.nodeType === Node.TEXT_NODE) {'
            '    const range = document.createRange(); range.selectNodeContents(this);'
            '    rects = Array.from(range.getClientRects());'
            '  }'
            '  return rects.map((r) => [r.left, r.top, r.width, r.height]);'
            '}'))['result']['value']
        pieces += [(text, box) for box in boxes]
    return pieces


class ExplorationTest(BrowserTest):
    """The page as a screen reader meets it beyond Tab: read line by line in
    browse mode, reviewed as lines on the screen, explored by a finger or the
    mouse, and where the focus goes when the form is minimized."""
    maxDiff = None

    def pieces(self):
        return reading_pieces(self.browser)

    def test_the_canvas_takes_no_focus_and_is_not_in_the_tree(self):
        # A focused node is never hidden from screen readers: once the canvas
        # had the focus, Orca's browse mode started there, «канва».
        self.browser.js('window.focusedTags = [];'
                        'window.addEventListener("focus", (e) => focusedTags.push(e.target.tagName), true);')
        document = self.browser.cdp('DOM.getDocument')['root']['nodeId']
        canvas = self.browser.cdp('DOM.querySelector', nodeId=document, selector='#form canvas')['nodeId']
        backend = self.browser.cdp('DOM.describeNode', nodeId=canvas)['node']['backendNodeId']
        # A screen reader's move of the focus to it, a click between the
        # controls and on a text.
        try:
            self.browser.cdp('DOM.focus', nodeId=canvas)
        except WebDriverException:
            pass  # Not focusable.
        self.browser.click_at(20, 200)
        self.browser.click('Label2')
        self.assertNotIn('CANVAS', self.browser.js('return focusedTags'))
        self.assertNotIn(backend, [node.get('backendDOMNodeId') for node in
                                   self.browser.cdp('Accessibility.getFullAXTree')['nodes']])
        self.assertEqual(self.browser.accessibility_tree()[1], row_of('a11'), 'the focus stays on a11')

    def test_read_by_lines_each_control_and_text_comes_once_in_the_form_order(self):
        self.browser.fill_matrix(EXAMPLE)
        self.browser.click('Button1')
        self.browser.wait(lambda: self.browser.texts('X1') == ['X1=2'])
        announced = 'X1 = 2, X2 = 3, X3 = -1'
        self.browser.wait(lambda: announced in [text for text, _ in self.pieces()], message='no announcement')
        pieces = self.pieces()

        # A line is read from wherever the reader comes to it, from above,
        # from below or from its middle: from each of its pieces it must be
        # the same line.
        def line_from(i):
            start, end = i, i
            while start > 0 and on_one_line(pieces[i][1], pieces[start - 1][1]):
                start -= 1
            while end + 1 < len(pieces) and on_one_line(pieces[i][1], pieces[end + 1][1]):
                end += 1
            return start, end

        lines = sorted({line_from(i) for i in range(len(pieces))})
        grid = dict(zip(MATRIX, EXAMPLE))
        self.assertEqual([[text for text, _ in pieces[start:end + 1]] for start, end in lines],
                         [[HEADING]] + [[grid[name]] for name, _ in GRID] + [['Решить Крамером']]
                         + [['Дельта =', '-1'], ['Дельта X1 =', '-2'], ['Дельта X2=', '-3'],
                            ['Дельта X3=', '1', 'Выход'], ['Минимизировать'],
                            ['X1=2'], ['X2=3'], ['X3=-1'], [CREDIT], [announced]])

        # A review of the screen takes lines by their place alone: the
        # announcement is on a line of its own, apart from the form's.
        form = [box for text, box in pieces if text != announced]
        said = [box for text, box in pieces if text == announced]
        self.assertEqual(len(said), 1, 'the announcement is laid out on %d lines' % len(said))
        self.assertEqual([box for box in form if on_one_line(box, said[0])], [])

    def test_every_text_is_found_where_it_is_drawn(self):
        # What a finger exploring the screen (TalkBack, VoiceOver) or Orca's
        # mouse review finds at a point is the page's element there.
        texts = {'Label1': HEADING, 'Label2': 'Дельта =', 'Label3': 'Дельта X1 =', 'Label4': 'Дельта X2=',
                 'Label5': 'Дельта X3=', 'X1': 'X1', 'X2': 'X2', 'X3': 'X3', 'Label6': CREDIT}
        left, top, _, _ = self.browser.form_rect()
        for name, text in texts.items():
            x, y, width, height = browser.LAYOUT[name]
            for point in [(x + 2, y + 2), (x + width // 2, y + height // 2), (x + width - 2, y + height - 2)]:
                with self.subTest(text=text, point=point):
                    found = self.browser.cdp('DOM.getNodeForLocation', x=int(left + point[0]), y=int(top + point[1]))
                    target = self.browser.cdp('DOM.resolveNode', backendNodeId=found['backendNodeId'])
                    tag, said = self.browser.cdp('Runtime.callFunctionOn', objectId=target['object']['objectId'],
                                                 functionDeclaration='function () { return [this.tagName, this.textContent]; }',
                                                 returnByValue=True)['result']['value']
                    self.assertEqual(said, text, 'a %s is there' % tag)

    def test_after_minimize_the_focus_is_on_the_taskbar_button(self):
        self.browser.chord(Keys.SHIFT, Keys.TAB)
        self.browser.wait(lambda: self.browser.shown()['focus'] == 'Button4', message='Tab did not reach Минимизировать')
        self.browser.keys(Keys.SPACE)
        self.browser.wait(lambda: self.browser.accessibility_tree()[1] == (0, 'button', TITLE, '', ''),
                          message='the focus is not on the taskbar button')
        self.browser.keys(Keys.SPACE)
        self.browser.wait(lambda: self.browser.accessibility_tree()[1] == (0, 'button', 'Минимизировать', '', ''),
                          message='the focus did not come back to Минимизировать')


# axe-core, as `make test-web` installs it from the npm registry (web/tests/axe).
AXE = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'axe', 'node_modules', 'axe-core', 'axe.min.js')


class AxeTest(BrowserTest):
    """axe-core's rules on the page as a user meets it: at start, after a
    solve, with the error box open."""

    def violations(self):
        if not hasattr(self, 'axe'):
            with open(AXE, encoding='utf-8') as source:
                type(self).axe = source.read()
        self.browser.js(self.axe)
        found = self.browser.driver.execute_async_script(
            'const done = arguments[arguments.length - 1];'
            'axe.run(document).then((r) => done(JSON.stringify(r.violations)), (e) => done(String(e)));')
        return [(v['id'], v['impact'], [node['target'] for node in v['nodes']]) for v in json.loads(found)]

    def test_no_violations(self):
        self.assertEqual(self.violations(), [], 'at start')
        self.browser.fill_matrix(EXAMPLE)
        self.browser.click('Button1')
        self.browser.wait(lambda: self.browser.texts('X1') == ['X1=2'])
        self.assertEqual(self.violations(), [], 'after the worked example')
        self.browser.open()
        self.browser.click('Button1')
        self.browser.box()
        self.browser.wait(lambda: self.browser.js('return !!document.querySelector("[role=dialog]")'))
        self.assertEqual(self.violations(), [], 'with the error box open')


class AtspiTest(unittest.TestCase):
    """What Firefox and WebKit hand a screen reader over AT-SPI, read as
    Orca reads it: the box's selection after Tab, the error box modal, the
    results and the labels each a node of its own. (Chromium's tree is read
    through its DevTools: AccessibilityTreeTest.)"""

    @classmethod
    def setUpClass(cls):
        if not browser.SITE:
            raise unittest.SkipTest('SOLVE3_SITE names no built site')
        if browser.ENGINE not in ('firefox', 'webkit'):
            raise unittest.SkipTest('%s: read through its DevTools (AccessibilityTreeTest)' % browser.ENGINE)
        import atspi
        cls.atspi = atspi
        cls.bus = atspi.Bus()
        try:
            cls.browser = browser.ENGINES[browser.ENGINE](environment=cls.bus.environment)
        except BaseException:
            cls.bus.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.browser.stop()
        cls.bus.stop()

    def setUp(self):
        self.browser.open()

    def found(self, condition, message):
        """The first node on the bus that condition takes, once one is there."""
        def first():
            return next((node for node in self.atspi.nodes() if condition(node)), None)
        return self.browser.wait(first, message=message)

    # Firefox told no selection, and the caret at 3, of a box selected
    # before it had the focus.
    def test_the_box_with_the_focus_is_selected_for_a_screen_reader_too(self):
        for case, keys, name in [('at start', [], 'a11'), ('after Tab', [Keys.TAB], 'a21')]:
            with self.subTest(case):
                if keys:
                    self.browser.open()
                    self.browser.keys(*keys)
                self.browser.wait(lambda: self.browser.shown()['focus'] == name)
                box = self.found(lambda node: node.name == name and 'focused' in self.atspi.states(node),
                                 'no focused %s on the bus' % name)
                self.browser.wait(lambda: self.atspi.selection(box) == (0, 3),
                                  message='%s selects %r for a screen reader' % (name, self.atspi.selection(box)))

    # WebKitGTK makes no box modal that is in an element of no opacity.
    def test_the_error_box_is_modal(self):
        self.browser.click('Button1')
        self.browser.box()
        dialog = self.found(lambda node: self.atspi.role(node) in ('dialog', 'alert'), 'no dialog on the bus')
        self.assertIn('modal', self.atspi.states(dialog))
        self.browser.close_box()

    # WebKitGTK runs the texts of spans laid out as blocks into one.
    def test_results_and_labels_are_nodes_of_their_own(self):
        self.browser.fill_matrix(EXAMPLE)
        self.browser.click('Button1')
        self.browser.wait(lambda: self.browser.texts('X1') == ['X1=2'])
        for shown in ['X1=2', 'X2=3', 'X3=-1', 'Дельта =', 'Дельта X1 =', CREDIT]:
            with self.subTest(shown):
                # Its own text, not a name: the box a label names has that name.
                self.found(lambda node: self.atspi.text(node) == shown, 'no node of its own reads %r' % shown)


if __name__ == '__main__':
    browser.run()
