#!/usr/bin/python3
"""screenshot.py SITE PICTURE: the page in headless Chromium after the
README's example has been typed in and solved, as PICTURE."""
import os
import sys

import chromium

# The desktop's window, 460 by 464 pixels: a desktop browser's screen stays
# the machine's, which Browser's wait for a phone's screen would wait on.
chrome = chromium.Browser(os.path.abspath(sys.argv[1]), 'ru-RU')
try:
    chrome.cdp('Emulation.setDeviceMetricsOverride', width=460, height=464, deviceScaleFactor=1, mobile=False)
    chrome.open()
    chrome.fill_matrix(['2', '1', '-1', '-3', '-1', '2', '-2', '1', '2', '8', '-11', '-3'])
    chrome.click('Button1')
    chrome.wait(lambda: chrome.texts('X3') == ['X3=-1'])
    # Away from the buttons, so that none shows hover.
    chrome.click_at(430, 200)
    chrome.js('return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))')
    chrome.driver.get_screenshot_as_file(sys.argv[2])
finally:
    chrome.stop()
