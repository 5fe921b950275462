#!/usr/bin/env python3
"""The phone's core library is one a phone would load.

Reads the library's ELF header, dynamic section and exported symbols (readelf
and nm only read the file; nothing of it runs) and names, one line each: a
processor other than the one asked for, every library it needs that a phone's
APK would neither find on the phone nor ship beside it (the C and C++ runtime,
EGL and GLESv2 are the phone's; libpng, jsoncpp, expat, FreeType, HarfBuzz and
FriBidi ship with the app), and every symbol it exports that is not a JNI entry
point (Java_*, JNI_OnLoad). Exit status 0 when there is none, 1 otherwise.

    check_phone_library.py --machine AArch64 --readelf readelf --nm nm build-arm64/phone/libcolouringbook.so
"""

import argparse
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop"))
from check_core_library import exported_symbols, needed_libraries, run  # noqa: E402

# What a phone has (the C and C++ runtime, the loader, EGL and GLESv2) and what the app ships with the core.
PHONE_LIBRARIES = re.compile(r"^(libc|libm|libdl|libpthread|libstdc\+\+|libgcc_s|libc\+\+_shared|ld-linux-[\w-]+"
                             r"|libEGL|libGLESv2"
                             r"|libpng16|libjsoncpp|libexpat|libfreetype|libharfbuzz|libfribidi)\.so(\.[\d.]+)?$")
JNI_ENTRY_POINT = re.compile(r"^(Java_\w+|JNI_OnLoad)$")


def machine(readelf, library):
    # "  Machine:                           AArch64"
    found = re.search(r"^\s*Machine:\s*(.+?)\s*$", run([readelf, "--file-header", "--wide", library]), re.MULTILINE)
    return found.group(1) if found else "unknown"


def faults(readelf, nm, library, expected_machine):
    found = []
    processor = machine(readelf, library)
    if processor != expected_machine:
        found.append(f"is built for {processor}, not {expected_machine}")
    found += [f"needs {name} (neither on a phone nor shipped with the app)"
              for name in needed_libraries(readelf, library) if not PHONE_LIBRARIES.match(name)]
    found += [f"exports {symbol} (not a JNI entry point)"
              for symbol in exported_symbols(nm, library) if not JNI_ENTRY_POINT.match(symbol)]
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--machine", required=True, help="the processor readelf names, e.g. AArch64")
    parser.add_argument("--readelf", default="readelf")
    parser.add_argument("--nm", default="nm")
    parser.add_argument("library")
    args = parser.parse_args()
    found = faults(args.readelf, args.nm, args.library, args.machine)
    for fault in found:
        print(f"{args.library} {fault}")
    if found:
        print(f"FAILED: {len(found)} thing(s) a phone would not load in {args.library}")
        return 1
    print(f"ok: {args.library} is {args.machine}, needs only what a phone has or the app ships, "
          f"exports only JNI entry points")
    return 0


if __name__ == "__main__":
    sys.exit(main())
