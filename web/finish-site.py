#!/usr/bin/python3
"""Finishes a site put together in a folder, in place:

    finish-site.py SITE SW_TEMPLATE [--no-compress]

- each page that loads a program (data-program) is told the sizes of the
  files it fetches, for its progress bar;
- sw.js, from SW_TEMPLATE, names every file of the site and a version that
  is a hash of them all, so that any change to the site is a new version;
- each file a host would compress gets a .gz (gzip -9) and a .br (Brotli at
  quality 11) beside it, for hosts that send those as they are.

The same files give the same bytes: names in order, no times in the gzip
headers.
"""
import gzip
import hashlib
import html
import json
import os
import re
import subprocess
import sys

COMPRESSED = ('.html', '.js', '.css', '.wasm', '.ttf', '.otf', '.txt', '.webmanifest', '.json', '.svg')
# Not kept by the service worker: itself (the browser fetches it to look for
# a new version) and the compressed twins (the browser asks for the names).
NOT_KEPT = ('sw.js',)


def site_files(site):
    found = []
    for folder, _, names in os.walk(site):
        for name in names:
            path = os.path.relpath(os.path.join(folder, name), site).replace(os.sep, '/')
            if not path.endswith(('.gz', '.br')):
                found.append(path)
    return sorted(found)


def write_sizes(site, page):
    path = os.path.join(site, page)
    with open(path, encoding='utf-8') as f:
        text = f.read()
    match = re.search(r'data-program="([^"]*)" data-fonts="([^"]*)"', text)
    if not match:
        return
    program = match.group(1)
    files = [program, re.sub(r'\.js$', '.wasm', program)] + ['fonts/' + name for name in match.group(2).split()]
    sizes = {name: os.path.getsize(os.path.join(site, name)) for name in files}
    text = re.sub(r"data-sizes='[^']*'", lambda _: "data-sizes='%s'" % html.escape(
        json.dumps(sizes, separators=(',', ':')), quote=False), text)
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


def write_service_worker(site, template):
    kept = [path for path in site_files(site) if path not in NOT_KEPT]
    digest = hashlib.sha256()
    for path in kept:
        with open(os.path.join(site, path), 'rb') as f:
            digest.update(path.encode() + b'\0' + f.read() + b'\0')
    with open(template, encoding='utf-8') as f:
        text = f.read()
    text = text.replace('@SOLVE3_SITE_VERSION@', digest.hexdigest()[:16])
    text = text.replace('@SOLVE3_SITE_FILES@', ',\n  '.join(json.dumps(path) for path in kept))
    with open(os.path.join(site, 'sw.js'), 'w', encoding='utf-8') as f:
        f.write(text)


def compress(site):
    for path in site_files(site):
        if not path.endswith(COMPRESSED):
            continue
        full = os.path.join(site, path)
        with open(full, 'rb') as f:
            data = f.read()
        with open(full + '.gz', 'wb') as f:
            f.write(gzip.compress(data, 9, mtime=0))
        with open(full + '.br', 'wb') as f:
            f.write(subprocess.run(['brotli', '-q', '11', '-c', full], check=True, capture_output=True).stdout)


def main():
    site, template = sys.argv[1], sys.argv[2]
    for name in sorted(os.listdir(site)):
        if name.endswith('.html'):
            write_sizes(site, name)
    write_service_worker(site, template)
    if '--no-compress' not in sys.argv[3:]:
        compress(site)


if __name__ == '__main__':
    main()
