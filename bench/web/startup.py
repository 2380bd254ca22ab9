#!/usr/bin/python3
"""The program's page against the floor's: transfer size (each file the page
loads, gzipped at level 9 and with Brotli at 11, as a host would send it) and
the time from navigation to the first frame of the form, median of
alternating runs in one headless Chromium with its cache off. Then the same
on a phone's slow 4G (150 ms round trip, 1.6 Mbit/s down, 750 kbit/s up):
a first visit from a host that gzips on the fly and from one that sends the
site's .br files, a second visit (the site kept by its service worker) and
a start with the network gone; on the first visit, also the time to the
form's picture, as the browser drew it, and to the picture with its boxes,
usable before the program has arrived. Then a megabyte pasted into a11 and solved:
the time from the click to the error box on show, from just before
WebDriver's click, as the page sees it.

    startup.py BENCH_SITE [RUNS] [NETWORK_RUNS]
"""
import gzip
import os
import subprocess
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'web', 'tests'))
os.environ['SOLVE3_SITE'] = os.path.abspath(sys.argv[1])
import browser  # noqa: E402

PAGE_FILES = ['viewport.js', 'early.js', 'page.css', 'loader.js', 'page.js']
PAGES = {
    'program': ('index.html', PAGE_FILES + ['early/form-1x.webp', 'solve3.js', 'solve3.wasm',
                                            'fonts/LiberationSans-Regular.ttf', 'fonts/LiberationSerif-Bold.ttf',
                                            'fonts/LiberationSerif-BoldItalic.ttf', 'fonts/Z003-MediumItalic.otf']),
    'floor': ('floor.html', PAGE_FILES + ['floor.js', 'floor.wasm']),
}
# Chromium's own figures for a phone's slow 4G.
SLOW_4G = dict(bytes_per_second=1.6e6 / 8, latency=150, upload=750e3 / 8)


def sizes(site, page, files):
    raw = gzipped = brotli = 0
    for name in [page] + files:
        path = os.path.join(site, name)
        with open(path, 'rb') as f:
            data = f.read()
        raw += len(data)
        gzipped += len(gzip.compress(data, 9, mtime=0))
        brotli += len(subprocess.run(['brotli', '-q', '11', '-c', path], check=True, capture_output=True).stdout)
    return raw, gzipped, brotli


def first_frame(chrome, url, name):
    chrome.driver.get(url)
    chrome.wait(lambda: chrome.js('return window.solve3FirstFrame'), timeout=120, message=name + ' drew nothing')
    return chrome.js('return window.solve3FirstFrame')


def network_visits(site, page, encoding):
    """A first visit on slow 4G in a fresh browser, then, once the service
    worker has kept the site, a second visit on slow 4G and a start with the
    network gone: the three times to the first frame, in ms, the bytes the
    first visit took from the network, and the time to its early form (0
    where the page has none)."""
    chrome = browser.Browser('ru-RU', site=site, encoding=encoding)
    try:
        chrome.throttle(**SLOW_4G)
        chrome.cdp('Network.setCacheDisabled', cacheDisabled=True)
        url = chrome.server.url + page
        first = first_frame(chrome, url, page)
        transferred = chrome.transferred()
        early = chrome.js('return window.solve3EarlyShown || 0')
        # When the browser drew the form's picture, as it tells of an
        # element marked for it (elementtiming).
        picture = chrome.driver.execute_async_script(
            'const done = arguments[arguments.length - 1];'
            'new PerformanceObserver((list) => done(list.getEntries()[0].renderTime))'
            '.observe({type: "element", buffered: true});') if early else 0
        # The service worker fetches the site at full speed: its download is
        # not what is measured.
        chrome.throttle()
        chrome.wait(lambda: chrome.js('return navigator.serviceWorker.getRegistration().then((r) =>'
                                      ' !!(r && r.active && r.active.state === "activated"))'),
                    timeout=120, message='the site was not kept')
        chrome.throttle(**SLOW_4G)
        chrome.driver.get('about:blank')
        second = first_frame(chrome, url, page)
        chrome.throttle(offline=True)
        chrome.driver.get('about:blank')
        offline = first_frame(chrome, url, page)
        return first, second, offline, transferred, early, picture
    finally:
        chrome.stop()


def network_figures(site, runs):
    rows = []
    for encoding in ['gzip', 'precompressed']:
        results = {name: [] for name in PAGES}
        for _ in range(runs):
            for name, (page, _) in PAGES.items():
                results[name].append(network_visits(site, page, encoding))
        rows.append((encoding, {name: [statistics.median(r[i] for r in results[name]) for i in range(6)]
                                for name in PAGES}))
    return rows


def main():
    site = os.environ['SOLVE3_SITE']
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    network_runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    network = network_figures(site, network_runs)
    times = {name: [] for name in PAGES}
    chrome = browser.Browser('ru-RU')
    try:
        chrome.cdp('Network.enable')
        chrome.cdp('Network.setCacheDisabled', cacheDisabled=True)
        # Each load from the host, not from the site the service worker kept.
        chrome.cdp('Network.setBypassServiceWorker', bypass=True)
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
        raw, gzipped, brotli = sizes(site, page, files)
        figures[name] = (raw, gzipped, brotli, statistics.median(times[name]))
    print('%-8s %12s %12s %12s %18s' % ('', 'raw bytes', 'gzip bytes', 'brotli bytes', 'first frame (ms)'))
    for name, (raw, gzipped, brotli, median) in figures.items():
        print('%-8s %12d %12d %12d %18.1f' % (name, raw, gzipped, brotli, median))
    program, floor = figures['program'], figures['floor']
    print('ratio    %12.2f %12.2f %12.2f %18.2f   (median of %d runs each)'
          % tuple([program[i] / floor[i] for i in range(4)] + [runs]))
    print('Slow 4G (150 ms, 1.6 Mbit/s down), median of %d fresh browsers each:' % network_runs)
    print('%-24s %-8s %14s %14s %14s %16s %14s %14s' % ('host', '', 'first visit', 'second visit', 'no network',
                                                         'first, on wire', 'form picture', 'usable form'))
    for encoding, by_page in network:
        host = 'gzip on the fly' if encoding == 'gzip' else '.br files'
        for name, (first, second, offline, transferred, early, picture) in by_page.items():
            print('%-24s %-8s %12.0f ms %12.0f ms %12.0f ms %14.0f B %s %s' % (
                host, name, first, second, offline, transferred,
                '%11.0f ms' % picture if picture else '%14s' % '-', '%11.0f ms' % early if early else '%14s' % '-'))
    for way, times in pasted.items():
        print('1 MB pasted into a11, Solve by %s: error box after %.0f ms (median of %d, slowest %.0f ms)'
              % (way, statistics.median(times), len(times), max(times)))


if __name__ == '__main__':
    main()
