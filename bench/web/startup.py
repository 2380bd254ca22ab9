#!/usr/bin/python3
"""The program's page against the floor's: transfer size (each file the page
loads, gzipped at level 9, as a web server would send it) and the time from
navigation to the first frame of the form, median of alternating runs in one
headless Chromium with its cache off. Then a megabyte pasted into a11 and
solved: the time from the click to the error box on show, from just before
WebDriver's click, as the page sees it.

    startup.py BENCH_SITE [RUNS]
"""
import gzip
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'web', 'tests'))
os.environ['SOLVE3_SITE'] = os.path.abspath(sys.argv[1])
import browser  # noqa: E402

PAGES = {
    'program': ('index.html', ['viewport.js', 'page.js', 'page.css', 'solve3.js', 'solve3.wasm', 'fonts/LiberationSans-Regular.ttf',
                               'fonts/LiberationSerif-Bold.ttf', 'fonts/LiberationSerif-BoldItalic.ttf',
                               'fonts/Z003-MediumItalic.otf']),
    'floor': ('floor.html', ['viewport.js', 'page.js', 'page.css', 'floor.js', 'floor.wasm']),
}


def sizes(site, page, files):
    raw = gzipped = 0
    for name in [page] + files:
        with open(os.path.join(site, name), 'rb') as f:
            data = f.read()
        raw += len(data)
        gzipped += len(gzip.compress(data, 9, mtime=0))
    return raw, gzipped


def main():
    site = os.environ['SOLVE3_SITE']
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    times = {name: [] for name in PAGES}
    chrome = browser.Browser('ru-RU')
    try:
        chrome.cdp('Network.enable')
        chrome.cdp('Network.setCacheDisabled', cacheDisabled=True)
        for run in range(runs + 1):
            for name, (page, _) in PAGES.items():
                chrome.driver.get(chrome.server.url + page)
                chrome.wait(lambda: chrome.js('return window.solve3FirstFrame'), message=name + ' drew nothing')
                if run:  # the first round warms the browser up
                    times[name].append(chrome.js('return window.solve3FirstFrame'))
        # Solve by a click, and by Space once Tab has taken the focus from a11
        # to the solve button: the click's time includes a11's losing the focus.
        pasted = {'click': [], 'space': []}
        origin = chrome.server.url.rstrip('/')
        chrome.cdp('Browser.grantPermissions', origin=origin, permissions=['clipboardReadWrite'])
        for _ in range(5):
            for way in pasted:
                chrome.open()
                megabyte = '7' * (1 << 20) + 'x'
                chrome.js('return navigator.clipboard.writeText(arguments[0])', megabyte)
                chrome.fill('a11', '')
                chrome.chord(browser.Keys.CONTROL, 'v')
                chrome.wait(lambda: chrome.js('return solve3.solve3Shown().controls.a11.length') == len(megabyte))
                if way == 'space':
                    chrome.keys(*[browser.Keys.TAB] * 12)
                    chrome.wait(lambda: chrome.js('return solve3.solve3Shown().focus') == 'Button1')
                chrome.js('window.benchStart = performance.now()')
                if way == 'click':
                    chrome.click('Button1')
                else:
                    chrome.keys(browser.Keys.SPACE)
                # Watched in the page, frame by frame, so that the megabyte in
                # a11 does not travel back to WebDriver at every look.
                pasted[way].append(chrome.js(
                    'return new Promise((done) => { const look = () => solve3.solve3Shown().box'
                    ' ? done(performance.now() - window.benchStart) : requestAnimationFrame(look); look(); })'))
    finally:
        chrome.stop()

    figures = {}
    for name, (page, files) in PAGES.items():
        raw, gzipped = sizes(site, page, files)
        figures[name] = (raw, gzipped, statistics.median(times[name]))
    print('%-8s %12s %12s %18s' % ('', 'raw bytes', 'gzip bytes', 'first frame (ms)'))
    for name, (raw, gzipped, median) in figures.items():
        print('%-8s %12d %12d %18.1f' % (name, raw, gzipped, median))
    program, floor = figures['program'], figures['floor']
    print('ratio    %12.2f %12.2f %18.2f   (median of %d runs each)'
          % (program[0] / floor[0], program[1] / floor[1], program[2] / floor[2], runs))
    for way, times in pasted.items():
        print('1 MB pasted into a11, Solve by %s: error box after %.0f ms (median of %d, slowest %.0f ms)'
              % (way, statistics.median(times), len(times), max(times)))


if __name__ == '__main__':
    main()
