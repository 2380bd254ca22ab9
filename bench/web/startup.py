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
usable before the program has arrived. The main thread's blocking time on a
first visit with the CPU slowed down four times, as Lighthouse's mobile run
slows it: the time past 50 ms of each task longer than that, from navigation
to a second after the first frame. Then a megabyte pasted into a11 and solved:
the time from the click to the error box on show, from just before
WebDriver's click, as the page sees it.

The first visit in each engine, Chromium, Firefox ESR and WebKitGTK, on the
same slow 4G: made by the site's own server (serve.py's shaping, Chromium's
rate and round trip), since only Chromium can slow its own network. Each
engine's bytes from the network, as its resource timing tells them and as the
server sent them, the encoding it was sent, and whether it fetched any file
twice. `--engines` measures that alone.

    startup.py BENCH_SITE [RUNS] [NETWORK_RUNS]
    startup.py BENCH_SITE --engines [NETWORK_RUNS]
"""
import gzip
import os
import subprocess
import statistics
import sys

from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'web'))
import chromium  # noqa: E402
import firefox  # noqa: E402
import webkit  # noqa: E402

SITE = os.path.abspath(sys.argv[1])

PAGE_FILES = ['viewport.js', 'controls.js', 'early.js', 'page.css', 'loader.js', 'mirror.js', 'page.js']
FONT_FILES = ['fonts/LiberationSans-Regular.ttf', 'fonts/LiberationSerif-Bold.ttf',
              'fonts/LiberationSerif-BoldItalic.ttf', 'fonts/Z003-MediumItalic.otf',
              'fonts/FreeSans.ttf']
PAGES = {
    'program': ('index.html', PAGE_FILES + ['early/form-1x.webp', 'solve3.js', 'solve3.wasm'] + FONT_FILES),
    'floor': ('floor.html', PAGE_FILES + ['floor.js', 'floor.wasm']),
}
# The parts of a first visit, by what each file is for.
PARTS = [('the page', lambda name: name.endswith('.html') or name in PAGE_FILES or name.startswith('early/')),
         ("Qt's loader", lambda name: name.endswith('.js') and name not in PAGE_FILES),
         ('Qt and the program', lambda name: name.endswith('.wasm')),
         ('the fonts', lambda name: name.startswith('fonts/'))]
# Lighthouse's mobile run slows the CPU down this many times.
CPU_SLOWDOWN = 4
# Chromium's own figures for a phone's slow 4G.
SLOW_4G = dict(bytes_per_second=1.6e6 / 8, latency=150, upload=750e3 / 8)


def file_sizes(site, name):
    """A file's size as it is, gzipped at level 9 and with Brotli at 11."""
    path = os.path.join(site, name)
    with open(path, 'rb') as f:
        data = f.read()
    brotli = subprocess.run(['brotli', '-q', '11', '-c', path], check=True, capture_output=True).stdout
    return len(data), len(gzip.compress(data, 9, mtime=0)), len(brotli)


def sizes(site, page, files):
    every = [file_sizes(site, name) for name in [page] + files]
    return tuple(sum(column) for column in zip(*every))


def blocking_time(site, page):
    """The main thread's total blocking time of a first visit with the CPU
    slowed down, in ms, and its longest task."""
    chrome = chromium.Browser(site, 'ru-RU')
    try:
        chrome.cdp('Network.enable')
        chrome.cdp('Network.setCacheDisabled', cacheDisabled=True)
        chrome.cdp('Page.addScriptToEvaluateOnNewDocument', source="""
            window.benchLongTasks = [];
            new PerformanceObserver((list) => {
              for (const task of list.getEntries()) benchLongTasks.push(task.duration);
            }).observe({type: 'longtask', buffered: true});""")
        chrome.cdp('Emulation.setCPUThrottlingRate', rate=CPU_SLOWDOWN)
        first_frame(chrome, chrome.server.url + page, page)
        chrome.js('return new Promise((done) => setTimeout(done, 1000))')
        tasks = chrome.js('return window.benchLongTasks')
    finally:
        chrome.stop()
    return sum(task - 50 for task in tasks), max(tasks, default=0)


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
    chrome = chromium.Browser(site, 'ru-RU', encoding=encoding)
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


ENGINES = [('Chromium', chromium.Browser), ('Firefox ESR', firefox.Browser), ('WebKitGTK', webkit.Browser)]
# Each file the page loaded, by its resource timing: the path and the bytes
# it took from the network.
LOADED = ('return performance.getEntriesByType("navigation").concat(performance.getEntriesByType("resource"))'
          '.map((e) => [new URL(e.name).pathname.slice(1) || "index.html", e.transferSize])')


def engine_visit(browser_class, site):
    """A first visit in a fresh browser of the engine's through its server
    shaped as slow 4G: the times in ms to the usable form and to the
    program's first frame, the bytes the page's resource timing counts, the
    bodies' bytes the server sent by then, the files the page loaded (path,
    bytes) and the encodings the server sent them in."""
    browser = browser_class(site, 'ru-RU')
    try:
        server = browser.server
        sent, answered = server.sent.bytes, len(server.answered)
        server.shape(SLOW_4G['bytes_per_second'], SLOW_4G['latency'])
        browser.go(server.url)
        browser.wait(lambda: browser.js('return window.solve3FirstFrame'), timeout=180,
                     message='the program drew nothing in ' + browser.engine)
        sent = server.sent.bytes - sent
        whole = browser.js('return window.solve3FirstFrame')
        usable = browser.js('return window.solve3EarlyShown || 0')
        loaded = browser.js(LOADED)
        encodings = sorted({got for _, _, got in server.answered[answered:]})
    finally:
        browser.stop()
    return usable, whole, sum(size for _, size in loaded), sent, loaded, encodings


def engine_figures(site, runs):
    """Each engine's first visits: the medians of engine_visit's figures,
    its encodings, and the files fetched more than once in any visit."""
    rows = []
    for name, browser_class in ENGINES:
        visits = [engine_visit(browser_class, site) for _ in range(runs)]
        twice = set()
        for visit in visits:
            paths = [path for path, _ in visit[4]]
            twice |= {path for path in paths if paths.count(path) > 1}
        files = statistics.median(len(visit[4]) for visit in visits)
        rows.append((name, [statistics.median(visit[i] for visit in visits) for i in range(4)], files,
                     sorted({e for visit in visits for e in visit[5]}), sorted(twice)))
    return rows


def print_engine_figures(rows, runs):
    print('First visit per engine, slow 4G made by the site\'s server (150 ms a request, 1.6 Mbit/s shared),'
          ' host sends .br or .gz, median of %d fresh browsers each:' % runs)
    print('%-12s %12s %12s %16s %16s %6s %-10s %s' % ('engine', 'usable form', 'whole', 'resource timing',
                                                     'server sent', 'files', 'encoding', 'fetched twice'))
    for name, (usable, whole, timed, sent), files, encodings, twice in rows:
        print('%-12s %9.0f ms %9.0f ms %14.0f B %14.0f B %6d %-10s %s' % (
            name, usable, whole, timed, sent, files, ','.join(encodings), ', '.join(twice) or 'none'))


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


# In the page, from a key's press to the first frame after the form has
# taken what it did: the page hands a change to the form in its input and
# selectionchange handlers, and Qt paints in the next frame.
WATCH_KEYS = """
window.benchKeyAt = null;
window.benchShown = null;
window.addEventListener('keydown', (event) => { window.benchKeyAt = event.timeStamp; }, true);
const shown = () => {
  if (window.benchKeyAt === null || window.benchShown !== null) return;
  requestAnimationFrame(() => { window.benchShown = performance.now() - window.benchKeyAt; });
};
document.addEventListener('input', shown);
document.addEventListener('selectionchange', shown);
"""


def long_text_keys(chrome, runs=7, profile=False):
    """A megabyte pasted into a11, then a character typed at its end and the
    caret moved by an arrow key, each in turn: the times in ms from each
    key's press to the frame that shows it. With profile, the DevTools
    protocol's profiler runs over the keys (the caller stops it)."""
    chrome.open()
    megabyte = '7' * (1 << 20)
    chrome.js('return navigator.clipboard.writeText(arguments[0])', megabyte)
    chrome.fill('a11', '')
    chrome.chord(Keys.CONTROL, 'v')
    chrome.wait(lambda: chrome.js('return solve3.solve3State(true).texts.a11.length') == len(megabyte))
    chrome.js(WATCH_KEYS)
    if profile:
        chrome.cdp('Profiler.start')
    times = {'typed': [], 'arrow': []}
    for _ in range(runs):
        for what, key in (('typed', '5'), ('arrow', Keys.LEFT)):
            chrome.js('window.benchKeyAt = null; window.benchShown = null;')
            chrome.keys(key)
            chrome.wait(lambda: chrome.js('return window.benchShown') is not None, timeout=60,
                        message='the key did not show')
            times[what].append(chrome.js('return window.benchShown'))
    # Each 5 went in before the one typed before it, where the arrow left the caret.
    if chrome.js('return solve3.solve3State(true).texts.a11') != megabyte + '5' * runs:
        raise SystemExit('a11 did not take the typed characters as typed')
    return times


def main():
    site = SITE
    if len(sys.argv) > 2 and sys.argv[2] == '--engines':
        engine_runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
        print_engine_figures(engine_figures(site, engine_runs), engine_runs)
        return
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    network_runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    network = network_figures(site, network_runs)
    engines = engine_figures(site, network_runs)
    blocking = {name: [blocking_time(site, page) for _ in range(network_runs)] for name, (page, _) in PAGES.items()}
    times = {name: [] for name in PAGES}
    chrome = chromium.Browser(site, 'ru-RU')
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
                chrome.chord(Keys.CONTROL, 'v')
                chrome.wait(lambda: chrome.js('return solve3.solve3State(true).texts.a11.length') == len(megabyte))
                if way == 'space':
                    chrome.keys(*[Keys.TAB] * 12)
                    chrome.wait(lambda: chrome.js('return solve3.solve3State(true).focus') == 'Button1')
                chrome.js('window.benchStart = performance.now()')
                if way == 'click':
                    chrome.click('Button1')
                else:
                    chrome.keys(Keys.SPACE)
                # Watched in the page, frame by frame, so that the megabyte in
                # a11 does not travel back to WebDriver at every look.
                pasted[way].append(chrome.js(
                    'return new Promise((done) => { const look = () => solve3.solve3State(true).box'
                    ' ? done(performance.now() - window.benchStart) : requestAnimationFrame(look); look(); })'))
        keys = long_text_keys(chrome)
    finally:
        chrome.stop()

    figures = {}
    for name, (page, files) in PAGES.items():
        raw, gzipped, brotli = sizes(site, page, files)
        figures[name] = (raw, gzipped, brotli, statistics.median(times[name]))
    page, files = PAGES['program']
    print('The program page, file by file and part by part (bytes):')
    print('%-38s %12s %12s %12s' % ('', 'raw', 'gzip -9', 'brotli -q 11'))
    by_file = {name: file_sizes(site, name) for name in [page] + files}
    for name, (raw, gzipped, brotli) in by_file.items():
        print('%-38s %12d %12d %12d' % (name, raw, gzipped, brotli))
    for part, belongs in PARTS:
        print('%-38s %12d %12d %12d' % tuple(['  ' + part] + [sum(by_file[name][i] for name in by_file
                                                                  if belongs(name)) for i in range(3)]))
    print()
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
    print_engine_figures(engines, network_runs)
    print('Main thread on a first visit, CPU %d times slower, median of %d fresh browsers each:'
          % (CPU_SLOWDOWN, network_runs))
    for name, runs_of_page in blocking.items():
        print('%-8s total blocking time %6.0f ms, longest task %6.0f ms'
              % (name, statistics.median(r[0] for r in runs_of_page), statistics.median(r[1] for r in runs_of_page)))
    for way, times in pasted.items():
        print('1 MB pasted into a11, Solve by %s: error box after %.0f ms (median of %d, slowest %.0f ms)'
              % (way, statistics.median(times), len(times), max(times)))
    print_long_text_keys(keys)


def print_long_text_keys(keys):
    """The lines for long_text_keys' times, as make bench-web prints them."""
    for what, times in keys.items():
        print('1 MB in a11, a key %s: shown after %.0f ms (median of %d, slowest %.0f ms)'
              % ('typed' if what == 'typed' else 'moving the caret', statistics.median(times), len(times),
                 max(times)))


if __name__ == '__main__':
    main()
