#!/usr/bin/python3
"""The site as a visitor's browser gets it: the progress while it loads, the
bytes a compressing host sends, the site kept for a visit without a network
and replaced whole by a new version, the manifest that lets a phone install
it, and the page left once the program has ended."""
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from PIL import Image

import browser
from browser import Browser
from program_test import EXAMPLE, EXAMPLE_RESULTS, RESULTS, PhoneBrowserTest

here = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(here, '..', '..')
PROGRAM_FILES = ['solve3.js', 'solve3.wasm', 'fonts/LiberationSans-Regular.ttf', 'fonts/LiberationSerif-Bold.ttf',
                 'fonts/LiberationSerif-BoldItalic.ttf', 'fonts/Z003-MediumItalic.otf', 'fonts/FreeSans.ttf']
# What a first visit may take from a host, every file the page loads, headers
# included, by how the host compresses: 1.43 and 1.83 MB now, and a tenth
# over that for the program to grow, but not for Qt's DejaVu faces, its
# style icons, PCRE2, the RHI, its locale data or a shed feature to come back.
BUDGETS = {'precompressed': 1_570_000, 'gzip': 2_015_000}


def needs_site(test):
    def run(self, *args):
        if not browser.SITE:
            self.skipTest('SOLVE3_SITE names no built site')
        return test(self, *args)
    return run


class LoadingTest(unittest.TestCase):
    @needs_site
    def test_the_bar_fills_with_the_megabytes_arrived_of_the_whole(self):
        chrome = Browser()
        try:
            # Every reading of the figure, as the page shows it, from the start.
            chrome.cdp('Page.addScriptToEvaluateOnNewDocument', source='''
                window.loadedSeen = [];
                new MutationObserver(() => {
                  const shown = document.getElementById('loaded');
                  const bar = document.getElementById('progress');
                  const last = window.loadedSeen[window.loadedSeen.length - 1];
                  if (shown && shown.textContent && shown.textContent !== (last && last.text))
                    window.loadedSeen.push({text: shown.textContent, value: bar.value, max: bar.max});
                }).observe(document, {subtree: true, childList: true, characterData: true});''')
            # Slow enough that the files take a few seconds to come in.
            chrome.throttle(1_500_000)
            chrome.open()
            seen = chrome.js('return window.loadedSeen')
            last = chrome.js('const bar = document.getElementById("progress"); return [bar.value, bar.max];')
        finally:
            chrome.stop()
        total = sum(os.path.getsize(os.path.join(browser.SITE, name)) for name in PROGRAM_FILES)
        whole = '%.1f' % (total / 1e6)
        figures = []
        for reading in seen:
            match = re.fullmatch(r'(\d+,\d) из (\d+,\d) МБ', reading['text'])
            self.assertTrue(match, reading['text'])
            self.assertEqual(match.group(2), whole.replace('.', ','))
            self.assertEqual(reading['max'], total)
            figures.append(float(match.group(1).replace(',', '.')))
        self.assertEqual(figures, sorted(figures))
        self.assertGreaterEqual(len(set(figures)), 4, [r['text'] for r in seen])
        self.assertEqual(last, [total, total])


class LoadFailureTest(unittest.TestCase):
    @needs_site
    def test_a_file_the_host_cannot_send_is_named_on_the_page(self):
        folder = tempfile.mkdtemp(prefix='solve3-site-')
        try:
            for missing in ['solve3.wasm', 'fonts/Z003-MediumItalic.otf']:
                with self.subTest(missing=missing):
                    served = os.path.join(folder, missing.replace('/', '-'))
                    shutil.copytree(browser.SITE, served)
                    for suffix in ['', '.br', '.gz']:
                        os.remove(os.path.join(served, missing + suffix))
                    chrome = Browser(site=served)
                    try:
                        chrome.driver.get(chrome.server.url)
                        message = chrome.wait(lambda: chrome.js(
                            'const m = document.getElementById("message"); return m.hidden ? null : m.textContent'),
                            message='the page said nothing')
                        self.assertFalse(chrome.js('return !!window.solve3'))
                    finally:
                        chrome.stop()
                    self.assertEqual(message, 'Программа не загрузилась (%s: 404). '
                                     'Обновите страницу, чтобы попробовать снова.' % missing)
        finally:
            shutil.rmtree(folder, ignore_errors=True)


class BudgetTest(unittest.TestCase):
    """A first visit from a host that compresses, with nothing cached."""

    @needs_site
    def test_a_first_visit_takes_no_more_than_its_budget(self):
        for encoding, budget in BUDGETS.items():
            with self.subTest(encoding=encoding):
                chrome = Browser(encoding=encoding)
                try:
                    chrome.cdp('Network.enable')
                    chrome.cdp('Network.setCacheDisabled', cacheDisabled=True)
                    chrome.open()
                    sent = chrome.transferred()
                    encodings = chrome.js('return performance.getEntriesByType("resource")'
                                          '.filter((e) => e.name.endsWith(".wasm"))'
                                          '.map((e) => e.encodedBodySize < e.decodedBodySize)')
                finally:
                    chrome.stop()
                self.assertEqual(encodings, [True])
                self.assertLessEqual(sent, budget)


class FirstVisitTest(browser.BrowserTest):
    """A first visit in each engine: every file the page loads comes once,
    in the best encoding the browser accepts."""

    def test_each_file_comes_once_compressed_as_the_browser_accepts(self):
        # The page's own loads, not those of the service worker it starts.
        loads = self.browser.js('return performance.getEntriesByType("resource").map((e) =>'
                                ' [new URL(e.name).pathname.slice(1), e.encodedBodySize, e.decodedBodySize])')
        names = [name for name, _, _ in loads]
        self.assertEqual(sorted(name for name in set(names) if names.count(name) > 1), [])
        self.assertEqual(sorted(set(PROGRAM_FILES) - set(names)), [])
        for path, accepted, sent in self.browser.server.answered:
            offered = [part.split(';')[0].strip() for part in accepted.split(',')]
            best = 'br' if 'br' in offered else 'gzip'
            with self.subTest(path=path):
                self.assertEqual(sent, best, accepted)
        wasm = [encoded < decoded for name, encoded, decoded in loads if name == 'solve3.wasm']
        self.assertEqual(wasm, [True])


class OfflineReloadTest(browser.BrowserTest):
    """The site kept by its service worker, in each engine: a reload once the
    host has gone runs and solves."""

    def test_a_reload_without_the_host_runs_and_solves(self):
        self.browser.wait(lambda: self.browser.js(
            'return navigator.serviceWorker.getRegistration().then((r) =>'
            ' !!(r && r.active && r.active.state === "activated" && !r.installing && !r.waiting))'),
            message='the service worker did not take the site')
        self.browser.server.stop()
        self.browser.reload()
        self.browser.started()
        self.browser.fill_matrix(EXAMPLE)
        self.browser.click('Button1')
        self.browser.wait(lambda: self.browser.texts(*RESULTS) == EXAMPLE_RESULTS, message='no solve offline')


def make_version(site, folder, marker):
    """A copy of the site that says which version it is in every file the
    page loads, with its service worker made for it as the build makes it."""
    shutil.copytree(site, folder)
    with open(os.path.join(folder, 'index.html'), encoding='utf-8') as f:
        page = f.read()
    with open(os.path.join(folder, 'index.html'), 'w', encoding='utf-8') as f:
        f.write(page.replace('<head>', '<head>\n<meta name="solve3-marker" content="%s">' % marker, 1))
    for name in ['page.js', 'solve3.js']:
        with open(os.path.join(folder, name), 'a', encoding='utf-8') as f:
            f.write('\nwindow.solve3Marker_%s = %r;\n' % (name.replace('.', '_'), marker))
    # A custom section at the end of the module: its name and the marker.
    payload = bytes([6]) + b'marker' + marker.encode()
    with open(os.path.join(folder, 'solve3.wasm'), 'ab') as f:
        f.write(bytes([0, len(payload)]) + payload)
    # Served as they are: the compressed twins would be the version before.
    for top, _, names in os.walk(folder):
        for name in names:
            if name.endswith(('.br', '.gz')):
                os.remove(os.path.join(top, name))
    subprocess.run([browser.sys.executable, os.path.join(SOURCE, 'web', 'finish-site.py'), folder,
                    os.path.join(SOURCE, 'web', 'sw.js.in'), '--no-compress'], check=True)


MARKERS = '''return Promise.all([
  document.querySelector('meta[name=solve3-marker]').content,
  window.solve3Marker_page_js, window.solve3Marker_solve3_js,
  fetch('solve3.wasm').then((r) => r.arrayBuffer()).then((b) =>
    new TextDecoder().decode(new Uint8Array(b).slice(-2)))])'''


class OfflineTest(unittest.TestCase):
    """The site kept by its service worker: a visit with the network gone,
    and a new version that replaces the old one whole."""

    @needs_site
    def test_a_reload_without_network_solves_and_a_new_version_replaces_the_old_whole(self):
        folder = tempfile.mkdtemp(prefix='solve3-site-')
        served = os.path.join(folder, 'site')
        chrome = None
        try:
            make_version(browser.SITE, served, 'v1')
            chrome = Browser(site=served)
            chrome.open()
            self.wait_for_kept(chrome)

            chrome.throttle(offline=True)
            chrome.driver.refresh()
            chrome.started()
            chrome.fill_matrix(EXAMPLE)
            chrome.click('Button1')
            chrome.wait(lambda: chrome.texts(*RESULTS) == EXAMPLE_RESULTS, message='no solve offline')
            self.assertEqual(chrome.js(MARKERS), ['v1'] * 4)

            chrome.throttle()
            shutil.rmtree(served)
            make_version(browser.SITE, served, 'v2')
            # This visit still runs the version it started with, while the
            # browser fetches the new one whole.
            chrome.open()
            self.assertEqual(chrome.js(MARKERS), ['v1'] * 4)
            chrome.wait(lambda: chrome.js('return navigator.serviceWorker.getRegistration()'
                                          '.then((r) => !!(r.waiting && r.waiting.state === "installed"))'),
                        message='the new version was not fetched')
            # Each later visit is one version whole; once the old page has
            # gone, the new one.
            versions = []

            def fresh_visit():
                chrome.driver.get('about:blank')
                chrome.open()
                versions.append(chrome.js(MARKERS))
                return versions[-1] == ['v2'] * 4
            chrome.wait(fresh_visit, message='the new version did not take over')
            for markers in versions:
                self.assertIn(markers, [['v1'] * 4, ['v2'] * 4])
            # And it is kept too: without the network it is the new one.
            self.wait_for_kept(chrome)
            chrome.throttle(offline=True)
            chrome.driver.refresh()
            chrome.started()
            self.assertEqual(chrome.js(MARKERS), ['v2'] * 4)
        finally:
            if chrome:
                chrome.stop()
            shutil.rmtree(folder, ignore_errors=True)

    def wait_for_kept(self, chrome):
        chrome.wait(lambda: chrome.js('return navigator.serviceWorker.getRegistration().then((r) =>'
                                      ' !!(r && r.active && r.active.state === "activated" && !r.installing'
                                      ' && !r.waiting))'),
                    message='the service worker did not take the site')


class InstallTest(unittest.TestCase):
    """What a phone needs to add the page to its home screen as an app."""

    @needs_site
    def test_the_manifest_names_the_program_with_its_own_icon_and_nothing_is_missing(self):
        chrome = Browser()
        try:
            chrome.open()
            chrome.wait(lambda: chrome.js('return navigator.serviceWorker.getRegistration().then((r) =>'
                                          ' !!(r && r.active))'))
            errors = chrome.cdp('Page.getInstallabilityErrors')['installabilityErrors']
            manifest = chrome.js('return fetch(document.querySelector("link[rel=manifest]").href)'
                                 '.then((r) => r.json())')
            page_icon = chrome.js('return document.querySelector("link[rel=icon]").getAttribute("href")')
            description = chrome.js('return document.querySelector("meta[name=description]").content')
        finally:
            chrome.stop()
        self.assertEqual(errors, [])
        self.assertEqual((manifest['name'], manifest['display']), ('Solve3', 'standalone'))
        self.assertTrue(description.startswith('Solve3 '), description)
        xpm = Image.open(os.path.join(SOURCE, 'app', 'solve3.xpm')).convert('RGBA')
        icons = [(icon['src'], int(icon['sizes'].split('x')[0])) for icon in manifest['icons']]
        self.assertEqual(sorted(size for _, size in icons), [192, 512])
        for src, size in icons + [(page_icon, 32)]:
            with self.subTest(icon=src):
                icon = Image.open(os.path.join(browser.SITE, src)).convert('RGBA')
                self.assertEqual(icon.size, (size, size))
                # The program's own picture, each of its pixels a square.
                self.assertEqual(list(icon.getdata()), list(xpm.resize((size, size), Image.NEAREST).getdata()))


class PhoneEndTest(PhoneBrowserTest):
    """Once the program has ended on a phone, the page is laid out for the
    phone's width, not the form's."""

    def test_the_end_page_is_at_the_phones_own_scale(self):
        self.wait_until_the_form_fits()
        self.tap('Button3')
        self.browser.wait(lambda: not self.browser.js('return document.getElementById("ended").hidden'),
                          message='the program did not end')
        self.browser.wait(lambda: self.browser.js('return visualViewport.scale') == 1,
                          message='the end page stayed scaled down')
        button = self.browser.js('const r = document.getElementById("restart").getBoundingClientRect();'
                                 'return [r.right, r.height];')
        self.assertLessEqual(button[0], self.device[0])
        self.assertGreaterEqual(button[1], 44)


if __name__ == '__main__':
    browser.run()
