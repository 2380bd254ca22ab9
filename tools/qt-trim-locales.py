#!/usr/bin/python3
"""Cuts Qt's locale tables to the locales named on the command line.

    qt-trim-locales.py QT_SOURCE 'LANGUAGE/SCRIPT/TERRITORY;...'

Qt's source carries the CLDR data of every locale it knows: names of days
and months, date formats, separators, currencies, for some 600 of them. The
browser build meets only a few (the browser's own formats come from its
Intl), and every other one is downloaded on each first visit. This keeps the
C locale and the rows named, separated by semicolons, as the comments of qlocale_data_p.h name them
("Russian/Cyrillic/Russia"), with the month names of the Gregorian calendar
that go with them, and packs the text tables to what those rows point to.
A locale asked for that is no longer there falls back as Qt's lookup does
for any it lacks: to its language's first row, or to C.

Running it again over its own output changes nothing."""

import re
import sys

# The ranges of a QLocaleData row, in its order, by the table each points
# into (QLocaleData's ForEachQLocaleRange).
LOCALE_RANGES = (
    ['list_pattern_part_data'] * 4 + ['single_character_data'] * 12 + ['date_format_data'] * 2 +
    ['time_format_data'] * 2 + ['days_data'] * 6 + ['am_data', 'pm_data'] + ['byte_unit_data'] * 3 +
    ['currency_symbol_data', 'currency_display_name_data'] + ['currency_format_data'] * 2 +
    ['endonyms_data'] * 2)
CALENDAR_RANGES = ['months_data'] * 6

ROW = re.compile(r'^(\s*\{)([^{}]*?)(,\s*\{[^{}]*\},[^{}]*)?(\}\s*,?\s*)//\s*(.*)$')


def table_span(text, name):
    """Where the body of the array `name` lies in text."""
    start = re.search(r'\b%s\[\] = \{\n' % re.escape(name), text)
    if not start:
        sys.exit('qt-trim-locales: no table %s' % name)
    end = text.index('\n};', start.end())
    return start.end(), end


def read_rows(text, name):
    begin, end = table_span(text, name)
    return begin, end, text[begin:end].split('\n')


def parse_row(line):
    match = ROW.match(line)
    if not match:
        return None
    head, numbers, rest, close, comment = match.groups()
    return head, [int(n) for n in numbers.split(',')], rest or '', close, comment.strip()


def write_chars(values):
    lines = []
    for i in range(0, len(values), 20):
        lines.append(', '.join('0x%x' % v for v in values[i:i + 20]) + ',')
    if lines:
        lines[-1] = lines[-1].rstrip(',')
    return '\n'.join(lines)


def pack(text, rows, ranges, first):
    """Packs each table to the stretches the rows use; returns the text and
    the rows with their offsets moved."""
    for table in sorted(set(ranges)):
        begin, end = table_span(text, table)
        values = [int(v, 16) for v in re.findall(r'0x[0-9a-fA-F]+', text[begin:end])]
        columns = [i for i, t in enumerate(ranges) if t == table]
        used = sorted({(row[first + c], row[first + c] + row[first + len(ranges) + c])
                       for row in rows for c in columns if row[first + len(ranges) + c]})
        spans = []
        for start, stop in used:
            if spans and start <= spans[-1][1]:
                spans[-1][1] = max(spans[-1][1], stop)
            else:
                spans.append([start, stop])
        packed, moved = [], []
        for start, stop in spans:
            moved.append((start, stop, len(packed)))
            packed.extend(values[start:stop])
        for row in rows:
            for c in columns:
                offset, size = row[first + c], row[first + len(ranges) + c]
                if not size:
                    row[first + c] = 0
                    continue
                row[first + c] = next(new + offset - start for start, stop, new in moved
                                      if start <= offset < stop)
        if not packed:
            packed = [0]
        text = text[:begin] + write_chars(packed) + text[end:]
    return text


def format_row(parsed, numbers):
    head, _, rest, close, comment = parsed
    return '%s%s%s%s// %s' % (head, ','.join('%6d' % n for n in numbers), rest, close, comment)


def trim(path_locale, path_calendar, keep):
    with open(path_locale, encoding='utf-8') as f:
        text = f.read()
    with open(path_calendar, encoding='utf-8') as f:
        calendar = f.read()

    begin, end, lines = read_rows(text, 'locale_data')
    parsed = [parse_row(line) for line in lines]
    cal_begin, cal_end, cal_lines = read_rows(calendar, 'locale_data')
    cal_parsed = [parse_row(line) for line in cal_lines]
    rows = [p for p in parsed if p]
    cal_rows = [p for p in cal_parsed if p]
    if len(rows) != len(cal_rows):
        sys.exit('qt-trim-locales: %d locales against %d calendar rows' % (len(rows), len(cal_rows)))
    # The first row is C, the last the trailing guard; both stay.
    chosen = [i for i, row in enumerate(rows)
              if i in (0, len(rows) - 1) or row[4] in keep]
    missing = set(keep) - {rows[i][4] for i in chosen}
    if missing:
        sys.exit('qt-trim-locales: no locale %s' % ', '.join(sorted(missing)))
    kept = [list(rows[i][1]) for i in chosen]
    kept_cal = [list(cal_rows[i][1]) for i in chosen]
    for row, cal in zip(kept, kept_cal):
        if row[:3] != cal[:3]:
            sys.exit('qt-trim-locales: the calendar rows are not in the locales\' order')

    text = pack(text, kept[:-1], LOCALE_RANGES, 3)
    calendar = pack(calendar, kept_cal[:-1], CALENDAR_RANGES, 3)

    header = [line for line, p in zip(lines, parsed) if not p]
    begin, end = table_span(text, 'locale_data')
    text = text[:begin] + '\n'.join(header + [format_row(rows[i], row)
                                              for i, row in zip(chosen, kept)]) + text[end:]
    begin, end = table_span(calendar, 'locale_data')
    cal_header = [line for line, p in zip(cal_lines, cal_parsed) if not p]
    calendar = calendar[:begin] + '\n'.join(cal_header + [format_row(cal_rows[i], row)
                                                          for i, row in zip(chosen, kept_cal)]) + calendar[end:]

    # Each language's first row; 0 where it has none (C's own is 0 as well).
    begin, end = table_span(text, 'locale_index')
    index_lines = text[begin:end].split('\n')
    first = {}
    for position, row in enumerate(kept[:-1]):
        first.setdefault(row[0], position)
    out = []
    language = 0
    for line in index_lines:
        match = re.match(r'^(\s*)(\d+)(,?)(\s*//.*)$', line)
        if not match or 'trailing' in line:
            out.append(line)
            continue
        _, _, comma, comment = match.groups()
        out.append('%6d%s%s' % (first.get(language, 0), comma, comment))
        language += 1
    text = text[:begin] + '\n'.join(out) + text[end:]

    with open(path_locale, 'w', encoding='utf-8') as f:
        f.write(text)
    with open(path_calendar, 'w', encoding='utf-8') as f:
        f.write(calendar)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source = sys.argv[1]
    trim(source + '/src/corelib/text/qlocale_data_p.h',
         source + '/src/corelib/time/qromancalendar_data_p.h', [n for n in sys.argv[2].split(';') if n])


if __name__ == '__main__':
    main()
