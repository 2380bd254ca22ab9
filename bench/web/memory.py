#!/usr/bin/python3
"""The program's WebAssembly memory, which only grows, as a text of SIZE
characters (10 MB unless told) is pasted into a11 and edited: at start,
after the paste, after a second edit (Ctrl+A and Backspace), and after the
same two again, three times, which should find the memory the first two
left. An edit the memory cannot hold is not made: the figures end there.

    memory.py SITE [SIZE]
"""
import os
import sys

from selenium.common.exceptions import TimeoutException
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'web'))
import chromium  # noqa: E402

MIB = 1 << 20
# The paste and the erase made again after the first two, each time into
# the memory they left.
ROUNDS = 3


# The program's memory as the page makes it or the module exports it, noted
# before the page loads: the loader keeps no name for it that the page sees.
WATCH_MEMORY = """
window.benchMemories = [];
const instantiated = (result) => {
  const exports = (result.instance || result).exports;
  for (const value of Object.values(exports))
    if (value instanceof WebAssembly.Memory) window.benchMemories.push(value);
  return result;
};
for (const name of ['instantiate', 'instantiateStreaming']) {
  const original = WebAssembly[name];
  WebAssembly[name] = function () { return original.apply(WebAssembly, arguments).then(instantiated); };
}
"""


def memory(chrome):
    """The bytes of the page's WebAssembly memory."""
    return chrome.js('return benchMemories.reduce((sum, m) => sum + m.buffer.byteLength, 0)')


def main():
    size = int(sys.argv[2]) if len(sys.argv) > 2 else 10 * 1000 * 1000
    chrome = chromium.Browser(os.path.abspath(sys.argv[1]), 'ru-RU')
    figures = []
    try:
        origin = chrome.server.url.rstrip('/')
        chrome.cdp('Browser.grantPermissions', origin=origin,
                   permissions=['clipboardReadWrite', 'clipboardSanitizedWrite'])
        chrome.cdp('Page.addScriptToEvaluateOnNewDocument', source=WATCH_MEMORY)
        chrome.open()
        length = lambda: chrome.js('return solve3.solve3State(true).texts.a11.length')  # noqa: E731
        figures.append(('at start', memory(chrome)))
        chrome.fill('a11', '')

        def paste():
            chrome.js('return navigator.clipboard.writeText("7".repeat(arguments[0]))', size)
            chrome.chord(Keys.CONTROL, 'v')
            return size

        def erase():
            chrome.select_all()
            chrome.keys(Keys.BACKSPACE)
            return 0

        edits = [('%d characters pasted' % size, paste), ('Ctrl+A and Backspace', erase)]
        for round in range(2, 2 + ROUNDS):
            edits += [('pasted again (%d)' % round, paste), ('Ctrl+A and Backspace again (%d)' % round, erase)]
        for name, edit in edits:
            expected = edit()
            try:
                chrome.wait(lambda: length() == expected, timeout=120)
            except TimeoutException:
                # The memory is full: the program goes on without the edit.
                figures.append((name + ': not made', memory(chrome)))
                break
            figures.append((name, memory(chrome)))
    finally:
        chrome.stop()
    print('WebAssembly memory, a text of %d characters in a11 (MiB):' % size)
    for name, bytes in figures:
        print('  %-40s %8.0f' % (name, bytes / MIB))


if __name__ == '__main__':
    main()
