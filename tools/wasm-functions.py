#!/usr/bin/python3
"""The largest functions of a wasm module, by the names of emscripten's symbol map
(a link with --emit-symbol-map writes it beside the loader), or the bytes of the
functions whose names match each PATTERN (a regular expression).

    wasm-functions.py MODULE.wasm MODULE.js.symbols [COUNT | PATTERN...]
"""
import re
import sys


def leb(data, i):
    value = shift = 0
    while True:
        byte = data[i]
        i += 1
        value |= (byte & 0x7f) << shift
        shift += 7
        if byte < 0x80:
            return value, i


def skip_limits(data, i):
    flags = data[i]
    _, i = leb(data, i + 1)
    return leb(data, i)[1] if flags & 1 else i


def function_sizes(data):
    """The imported functions' count and the body size of each defined function."""
    i, imported, sizes = 8, 0, []
    while i < len(data):
        section = data[i]
        size, i = leb(data, i + 1)
        end = i + size
        if section == 2:  # imports: functions come first in the index space
            count, j = leb(data, i)
            for _ in range(count):
                for _ in range(2):
                    length, j = leb(data, j)
                    j += length
                kind, j = data[j], j + 1
                if kind == 0:
                    _, j = leb(data, j)
                    imported += 1
                elif kind == 1:
                    j = skip_limits(data, j + 1)
                elif kind == 2:
                    j = skip_limits(data, j)
                else:
                    j += 2
        elif section == 10:  # code
            count, j = leb(data, i)
            for _ in range(count):
                length, j = leb(data, j)
                sizes.append(length)
                j += length
        i = end
    return imported, sizes


def main():
    data = open(sys.argv[1], 'rb').read()
    names = {}
    for line in open(sys.argv[2]):
        index, _, name = line.rstrip('\n').partition(':')
        names[int(index)] = re.sub(r'\\([0-9a-f]{2})', lambda m: chr(int(m.group(1), 16)), name)
    imported, sizes = function_sizes(data)
    functions = [(size, names.get(imported + k, f'#{imported + k}')) for k, size in enumerate(sizes)]
    print(f'code {sum(sizes)} bytes in {len(sizes)} functions')
    args = sys.argv[3:] or ['40']
    if args[0].isdigit():
        for size, name in sorted(functions, reverse=True)[:int(args[0])]:
            print(size, name[:160])
        return
    for pattern in args:
        matched = [size for size, name in functions if re.search(pattern, name)]
        print(f'{sum(matched)} in {len(matched)}: {pattern}')


main()
