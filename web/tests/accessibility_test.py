#!/usr/bin/python3
"""The form as a screen reader gets it in the browser: the page's
accessibility tree, read through the DevTools protocol as the browser hands it
to screen readers, while the form is driven from the keyboard."""
import json
import os
import unittest

from selenium.common.exceptions import TimeoutException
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


if __name__ == '__main__':
    browser.run()
