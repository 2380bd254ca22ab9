#!/usr/bin/python3
"""The unpacked program ships exactly the DLLs it loads: everything that
Solve3.exe and the two Qt plugins import, and what those import in turn, is
either beside Solve3.exe or part of Windows; and nothing else is beside it.
Each of those files of the program's own loads at a random address, high
entropy included, with relocations to move it there, and keeps its data
from being run (ASLR and DEP, as the linker's defaults give them).
   deployed.py FOLDER SYSTEM_DLL_FOLDER
SYSTEM_DLL_FOLDER holds the DLLs a Windows system has, Wine's for instance."""
import os
import sys

import pefile

folder, system_folder = sys.argv[1], sys.argv[2]
system = {name.lower() for name in os.listdir(system_folder)}
shipped = {name.lower(): name for name in os.listdir(folder) if name.lower().endswith(".dll")}

failures = []

# Qt loads its plugins by name, not by import: the platform's, qwindows.dll,
# and the style's, whose file is named by the Qt version's plugin.
plugins = []
for kind in ("platforms", "styles"):
    path = os.path.join(folder, kind)
    found = sorted(name for name in os.listdir(path) if name.lower().endswith(".dll")) if os.path.isdir(path) else []
    if not found:
        failures.append("no %s plugin is shipped" % kind)
    plugins += ["%s/%s" % (kind, name) for name in found]
if "platforms/qwindows.dll" not in plugins:
    failures.append("platforms/qwindows.dll is missing")


PROTECTIONS = [("DYNAMIC_BASE", 0x0040), ("HIGH_ENTROPY_VA", 0x0020), ("NX_COMPAT", 0x0100)]


def imports(name, path):
    """The DLLs the file loads; on the way, a failure for each protection it lacks."""
    pe = pefile.PE(path, fast_load=True)
    flags = pe.OPTIONAL_HEADER.DllCharacteristics
    missing = [flag for flag, bit in PROTECTIONS if not flags & bit]
    if missing:
        failures.append("%s lacks %s" % (name, ", ".join(missing)))
    relocations = pe.OPTIONAL_HEADER.DATA_DIRECTORY[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_BASERELOC"]]
    if relocations.Size == 0:
        failures.append("%s has no relocations, so it cannot be moved to a random address" % name)
    pe.parse_data_directories(directories=[
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"],
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT"]])
    entries = getattr(pe, "DIRECTORY_ENTRY_IMPORT", []) + getattr(pe, "DIRECTORY_ENTRY_DELAY_IMPORT", [])
    return {entry.dll.decode().lower() for entry in entries}


needed, seen = set(), set()
pending = ["Solve3.exe"] + plugins
while pending:
    name = pending.pop()
    if name in seen:
        continue
    seen.add(name)
    for dll in sorted(imports(name, os.path.join(folder, shipped.get(name, name)))):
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
