#!/usr/bin/python3
"""How long the form's picture takes to follow a change of the page under the
running program: for each step of the browser picture tests' zooms, change of
ratio and turns of a phone, the seconds from the DevTools call that makes the
change to a screenshot that matches a page opened in that state (the
screenshots, taken one after another, count in).

    picture-settles.py SITE
"""
import os
import statistics
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'web', 'tests'))
os.environ['SOLVE3_SITE'] = os.path.abspath(sys.argv[1])
import picture_test  # noqa: E402

times = []


def timed_run_through(self, states, name, box=False):
    for state in states:
        self.fresh_picture(state, box)
    self.open_in(states[0], box)
    for state in states[1:]:
        start = time.monotonic()
        self.take(state)
        self.settle(state)
        self.assert_drawn_as_fresh(state, name, box)
        times.append((name, state, time.monotonic() - start))


picture_test.ChangingPageTest.run_through = timed_run_through
suite = unittest.TestSuite()
for case in [picture_test.DesktopChangesTest('test_zoomed_in_and_out_in_steps'),
             picture_test.DesktopChangesTest('test_the_ratio_alone_changed_both_ways'),
             picture_test.PhoneChangesTest('test_turned_sideways_and_back')]:
    suite.addTest(case)
if not unittest.TextTestRunner(verbosity=1).run(suite).wasSuccessful():
    sys.exit(1)
for name, state, seconds in times:
    print('%-10s %-26s %.2f s' % (name, state, seconds))
seconds = [t for _, _, t in times]
print('%d changes: median %.2f s, longest %.2f s' % (len(seconds), statistics.median(seconds), max(seconds)))
