#!/usr/bin/python3
"""The unpacked program ships exactly the DLLs it loads: everything that
solve3.exe and the two Qt plugins import, and what those import in turn, is
either beside solve3.exe or part of Windows; and nothing else is beside it.
   deployed.py FOLDER SYSTEM_DLL_FOLDER
SYSTEM_DLL_FOLDER holds the DLLs a Windows system has, Wine's for instance."""
import os
import sys

import pefile

folder, system_folder = sys.argv[1], sys.argv[2]
# Qt loads these by name, not by import.
plugins = ["platforms/qwindows.dll", "styles/qwindowsvistastyle.dll"]
system = {name.lower() for name in os.listdir(system_folder)}
shipped = {name.lower(): name for name in os.listdir(folder) if name.lower().endswith(".dll")}

failures = []


def imports(path):
    pe = pefile.PE(path, fast_load=True)
    pe.parse_data_directories(directories=[
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"],
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT"]])
    entries = getattr(pe, "DIRECTORY_ENTRY_IMPORT", []) + getattr(pe, "DIRECTORY_ENTRY_DELAY_IMPORT", [])
    return {entry.dll.decode().lower() for entry in entries}


needed, seen = set(), set()
pending = ["solve3.exe"] + plugins
for plugin in plugins:
    if not os.path.isfile(os.path.join(folder, plugin)):
        failures.append("%s is missing" % plugin)
        pending.remove(plugin)
while pending:
    name = pending.pop()
    if name in seen:
        continue
    seen.add(name)
    for dll in sorted(imports(os.path.join(folder, shipped.get(name, name)))):
        if dll in shipped:
            needed.add(dll)
            pending.append(dll)
        # API sets name no file: Windows maps them to its own DLLs.
        elif dll not in system and not dll.startswith(("api-ms-win-", "ext-ms-win-")):
            failures.append("%s needs %s, which is neither shipped nor part of Windows" % (name, dll))

for dll in sorted(set(shipped) - needed):
    failures.append("%s is shipped but nothing loads it" % shipped[dll])

print("ships: " + ", ".join(sorted(shipped[dll] for dll in needed)) + ", " + ", ".join(plugins))
for failure in failures:
    print("FAIL: " + failure)
sys.exit(1 if failures else 0)
