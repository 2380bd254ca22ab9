#!/usr/bin/python3
"""screenshot.py SITE PICTURE: the page in headless Chromium after the
README's example has been typed in and solved, as PICTURE."""
import os
import sys

import chromium

chrome = chromium.Browser(os.path.abspath(sys.argv[1]), 'ru-RU', (460, 464, 1, False))
try:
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
