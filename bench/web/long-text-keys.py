#!/usr/bin/python3
"""The long-text keys of startup.py alone: a megabyte pasted into a11, then
a character typed and an arrow key in turn, each from the key's press to the
frame that shows it; with PROFILE, the page's CPU profile over the keys
(the DevTools protocol's, for chrome://inspect or any .cpuprofile viewer;
a wasm built with --profiling-funcs names Qt's and the program's functions).

    long-text-keys.py BENCH_SITE [RUNS] [PROFILE]
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import startup  # noqa: E402  (reads the site from sys.argv[1])
import chromium  # noqa: E402  (on the path startup.py gives)


def main():
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    profile = sys.argv[3] if len(sys.argv) > 3 else None
    chrome = chromium.Browser(startup.SITE, 'ru-RU')
    try:
        origin = chrome.server.url.rstrip('/')
        chrome.cdp('Browser.grantPermissions', origin=origin, permissions=['clipboardReadWrite'])
        if profile:
            chrome.cdp('Profiler.enable')
            chrome.cdp('Profiler.setSamplingInterval', interval=200)
        keys = startup.long_text_keys(chrome, runs, profile=bool(profile))
        if profile:
            with open(profile, 'w') as out:
                json.dump(chrome.cdp('Profiler.stop')['profile'], out)
    finally:
        chrome.stop()
    startup.print_long_text_keys(keys)


if __name__ == '__main__':
    main()
