#!/usr/bin/python3
"""What Explorer reads from the program's file: the icon MAINICON, 32x32 in
16 colours, and the version record, 1.0.0.0 in Russian, code page 1251.
   resources.py PROGRAM.exe"""
import struct
import sys

import pefile

RT_ICON, RT_GROUP_ICON = 3, 14

failures = []


def check(held, what):
    print(("ok: " if held else "FAIL: ") + what)
    if not held:
        failures.append(what)


def resources(pe, kind):
    """{name or id: data} of one resource type, in its first language."""
    found = {}
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id != kind:
            continue
        for named in entry.directory.entries:
            key = str(named.name) if named.name is not None else named.id
            language = named.directory.entries[0]
            data = language.data.struct
            found[key] = pe.get_data(data.OffsetToData, data.Size)
    return found


pe = pefile.PE(sys.argv[1])

groups = resources(pe, RT_GROUP_ICON)
check("MAINICON" in groups, "an icon group named MAINICON")
if "MAINICON" in groups:
    group = groups["MAINICON"]
    _, _, count = struct.unpack_from("<HHH", group)
    # GRPICONDIRENTRY: width, height, colour count, reserved, planes, bit count,
    # bytes, icon id.
    images = [struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i) for i in range(count)]
    check([(w, h, colours, bits) for w, h, colours, _, _, bits, _, _ in images] == [(32, 32, 16, 4)],
          "MAINICON holds one 32x32 image in 16 colours, 4 bits a pixel: %s" % images)
    icons = resources(pe, RT_ICON)
    if images and images[0][7] in icons:
        header = struct.unpack_from("<IiiHHI", icons[images[0][7]])
        # BITMAPINFOHEADER: size, width, twice the height (colour and mask), planes, bits, compression.
        check(header == (40, 32, 64, 1, 4, 0), "its bitmap is a 4-bit 32x32 one: %s" % (header,))

check(hasattr(pe, "VS_FIXEDFILEINFO"), "a version record")
if hasattr(pe, "VS_FIXEDFILEINFO"):
    fixed = pe.VS_FIXEDFILEINFO[0]
    version = lambda ms, ls: "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    check(version(fixed.FileVersionMS, fixed.FileVersionLS) == "1.0.0.0", "file version 1.0.0.0")
    check(version(fixed.ProductVersionMS, fixed.ProductVersionLS) == "1.0.0.0", "product version 1.0.0.0")
    translations, tables = [], {}
    for info in pe.FileInfo[0]:
        if info.Key == b"VarFileInfo":
            for var in info.Var:
                value = var.entry.get(b"Translation")
                if value:
                    translations.append(tuple(int(word, 16) for word in value.split()))
        if info.Key == b"StringFileInfo":
            for table in info.StringTable:
                tables[table.LangID.decode().lower()] = {k.decode(): v.decode() for k, v in table.entries.items()}
    check(translations == [(0x0419, 1251)], "language 0x0419, code page 1251: %s" % translations)
    check(list(tables) == ["041904e3"], "its strings in the same: %s" % list(tables))
    strings = next(iter(tables.values()), {})
    check(strings.get("FileVersion") == "1.0.0.0" and strings.get("ProductVersion") == "1.0.0.0",
          "the strings say 1.0.0.0")

sys.exit(1 if failures else 0)
