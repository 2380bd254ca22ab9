#!/usr/bin/env python3
"""Fails when a program or DLL in the Windows zip carries the time it was
built at, which would make two builds of the same sources differ.

Every PE header must carry the package's time (the strip at packing writes
it): SOURCE_DATE_EPOCH, or else the time of the source's last commit, as
CPack takes it. The other stamps a link writes (the export table's, the resource
directory's, the debug directory's) and the mtime of each gzip stream a file
embeds (Qt6Core.dll keeps its MIME database so) may be that time, the time
of the Qt that licenses/qt/BUILD-INFO.txt declares, or none. The compiler's
run-time DLLs, named after the zip on the command line, come as Debian built
them and are left out of that second check.

    fixed-times.py ZIP SOURCE_DIR [RUNTIME_DLL...]
"""
import os
import re
import struct
import subprocess
import sys
import zipfile
import zlib
from datetime import datetime, timezone

import pefile


def when(stamp):
    if stamp == 0:
        return "0"
    return datetime.fromtimestamp(stamp, timezone.utc).strftime("%Y-%m-%d %H:%M:%S UTC")


def pe_stamps(data):
    """(place, stamp) for each time stamp of a PE image."""
    pe = pefile.PE(data=data, fast_load=True)
    yield "PE header", pe.FILE_HEADER.TimeDateStamp
    pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY[name] for name in (
        "IMAGE_DIRECTORY_ENTRY_EXPORT", "IMAGE_DIRECTORY_ENTRY_RESOURCE", "IMAGE_DIRECTORY_ENTRY_DEBUG")])
    if hasattr(pe, "DIRECTORY_ENTRY_EXPORT"):
        yield "export table", pe.DIRECTORY_ENTRY_EXPORT.struct.TimeDateStamp
    if hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        yield "resource directory", pe.DIRECTORY_ENTRY_RESOURCE.struct.TimeDateStamp
    for entry, debug in enumerate(getattr(pe, "DIRECTORY_ENTRY_DEBUG", [])):
        yield f"debug directory entry {entry}", debug.struct.TimeDateStamp


def gzip_stamps(data):
    """(place, mtime) of each gzip stream in data that really inflates."""
    for match in re.finditer(rb"\x1f\x8b\x08", data):
        at = match.start()
        flags, mtime, extra, system = struct.unpack_from("<BIBB", data, at + 3)
        if flags & 0xE0 or extra not in (0, 2, 4) or system > 13 and system != 255:
            continue
        try:
            inflated = zlib.decompressobj(wbits=31).decompress(data[at:at + 4096], 64)
        except zlib.error:
            continue
        if inflated:
            yield f"gzip stream at {at:#x}", mtime


def main():
    archive, source, runtime = sys.argv[1], sys.argv[2], set(sys.argv[3:])
    package_time = int(os.environ.get("SOURCE_DATE_EPOCH") or subprocess.run(
        ["git", "-C", source, "log", "-1", "--format=%ct"],
        check=True, capture_output=True, text=True).stdout)
    faults = []
    with zipfile.ZipFile(archive) as package:
        names = package.namelist()
        info = [n for n in names if n.endswith("licenses/qt/BUILD-INFO.txt")]
        declared = re.search(r"SOURCE_DATE_EPOCH (\d+)", package.read(info[0]).decode()) if info else None
        qt_time = int(declared.group(1)) if declared else None
        fixed = {0, package_time} | ({qt_time} if qt_time is not None else set())
        checked = 0
        for name in names:
            if not name.lower().endswith((".dll", ".exe")):
                continue
            checked += 1
            data = package.read(name)
            short = name.split("/", 1)[-1]
            try:
                stamps = list(pe_stamps(data))
            except pefile.PEFormatError as error:
                faults.append(f"{short}: not a PE image the check can read ({error})")
                continue
            built_here = short.rsplit("/", 1)[-1] not in runtime
            if built_here:
                stamps += gzip_stamps(data)
            for place, stamp in stamps:
                if place == "PE header":
                    if stamp != package_time:
                        faults.append(f"{short}: {place} stamped {when(stamp)}, not the package's {when(package_time)}")
                elif built_here and stamp not in fixed:
                    faults.append(f"{short}: {place} stamped {when(stamp)}, the time of a build")
    if checked == 0:
        faults.append(f"{archive} holds no program or DLL")
    qt = f"its Qt's {when(qt_time)}" if qt_time is not None else "no Qt time (BUILD-INFO.txt declares none)"
    if faults:
        print(f"Fixed times are the package's {when(package_time)}, {qt}, or 0:", file=sys.stderr)
        for fault in faults:
            print(f"FAIL: {fault}", file=sys.stderr)
        return 1
    print(f"{checked} programs and DLLs carry fixed times only: the package's {when(package_time)}, {qt}, or 0")
    return 0


if __name__ == "__main__":
    sys.exit(main())
