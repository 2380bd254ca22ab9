#!/usr/bin/python3
"""early-form.py SITE: the form as the page shows it before the program has
arrived, taken from the program itself.

Runs the site's program in headless Chromium and writes what its first frame
shows into the site: the form's picture at each device pixel ratio the page
offers (early/form-1x.webp, ..., lossless, pixel for pixel what the canvas
shows once settled), and into index.html the tree its mirror is built from
(solve3Layout()), the form's state at start and its Tab order, with the
picture in front of where the program's canvas goes. The page builds its
early boxes from these (early.js) and hands them over to the program's own
once it runs: the program stays the one source of its layout.
"""
import html
import json
import os
import sys

import chromium

RATIOS = (1, 2, 3)
PLACEHOLDER = '<!-- the early form -->'


def settled_picture(chrome):
    """The form once its frames stop changing: a11 takes the focus a frame
    or two after the first (see StartTest); two looks a few frames apart that
    agree are its picture at start."""
    last = [None]

    def same_twice():
        chrome.js('return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))')
        picture = chrome.screen_picture()
        agreed = last[0] is not None and picture.tobytes() == last[0].tobytes()
        last[0] = picture
        return agreed
    chrome.wait(lambda: chrome.shown()['focus'] == 'a11' and chrome.shown().get('selected') == 'a11',
                message='a11 took no focus')
    chrome.wait(same_twice, message='the form did not settle')
    return last[0]


def tab_order(chrome):
    order = [chrome.shown()['focus']]
    while True:
        chrome.js('solve3.solve3Tab(false)')
        focus = chrome.shown()['focus']
        if focus in order:
            return order
        order.append(focus)


def main():
    site = os.path.abspath(sys.argv[1])
    os.makedirs(os.path.join(site, 'early'), exist_ok=True)
    chrome = chromium.Browser(site, 'ru-RU')
    try:
        # Each ratio's picture from a first visit, not one the site's
        # service worker (of the build before) serves.
        chrome.cdp('Network.enable')
        chrome.cdp('Network.setBypassServiceWorker', bypass=True)
        form = None
        for ratio in RATIOS:
            chrome.cdp('Emulation.setDeviceMetricsOverride', width=900, height=800, deviceScaleFactor=ratio,
                       mobile=False)
            chrome.open()
            picture = settled_picture(chrome)
            assert picture.size == (442 * ratio, 446 * ratio), picture.size
            picture.save(os.path.join(site, 'early', 'form-%dx.webp' % ratio), lossless=True, quality=100,
                         method=6, exact=True)
            if form is None:
                # A control's read-only flag comes as a BigInt, which JSON
                # does not carry. Of the state, what the early form starts
                # from: every text, the focus and its selection.
                form = chrome.js('const state = solve3.solve3State(true);'
                                 'return JSON.parse(JSON.stringify({layout: solve3.solve3Layout(),'
                                 ' state: {texts: state.texts, focus: state.focus, selection: state.selection}},'
                                 ' (key, value) => typeof value === "bigint" ? value !== 0n : value))')
                form['tabOrder'] = tab_order(chrome)
    finally:
        chrome.stop()
    # In a script element the data must not close it: '<' goes as \u003c.
    data = json.dumps(form, ensure_ascii=False, separators=(',', ':')).replace('<', '\\u003c')
    srcset = ', '.join('early/form-%dx.webp %dx' % (ratio, ratio) for ratio in RATIOS)
    markup = ('<div id="early"><img id="early-picture" src="early/form-1x.webp" srcset="%s" width="442" '
              'height="446" alt="" elementtiming="early"></div>\n<script type="application/json" id="early-form">%s</script>'
              % (html.escape(srcset), data))
    path = os.path.join(site, 'index.html')
    with open(path, encoding='utf-8') as f:
        page = f.read()
    assert PLACEHOLDER in page, 'index.html has no place for the early form'
    with open(path, 'w', encoding='utf-8') as f:
        f.write(page.replace(PLACEHOLDER, markup, 1))


if __name__ == '__main__':
    main()
