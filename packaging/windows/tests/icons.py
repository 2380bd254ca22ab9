#!/usr/bin/python3
"""The installer and the uninstaller show the program's own icon: the image
of the program's MAINICON is among each one's icon images.
   icons.py PROGRAM.exe INSTALLER.exe UNINSTALLER.exe"""
import sys

import pefile

RT_ICON = 3


def icon_images(path):
    pe = pefile.PE(path)
    images = []
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return images
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id != RT_ICON:
            continue
        for named in entry.directory.entries:
            for language in named.directory.entries:
                data = language.data.struct
                images.append(pe.get_data(data.OffsetToData, data.Size))
    return images


program = icon_images(sys.argv[1])
failures = 0
for path in sys.argv[2:]:
    shown = any(image in icon_images(path) for image in program)
    print(("ok: " if shown else "FAIL: ") + "%s shows the program's icon" % path.rsplit("/", 1)[-1])
    failures += not shown
sys.exit(1 if not program or failures else 0)
