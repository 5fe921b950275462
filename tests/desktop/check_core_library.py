#!/usr/bin/env python3
"""The phone's core library holds no desktop piece.

Reads the library's dynamic section and its exported symbols (readelf and nm
only read the file; nothing of it runs) and names, one line each, every
library it needs that belongs to the desktop (SDL, SDL_mixer) and every symbol
it exports that belongs to the desktop: the desktop host's JNI entry points
(kr.co.nuvolk.host.*, kr.co.nuvolk.desktop.*), the headless GL context and the
SDL_mixer audio backend. Exit status 0 when there is none, 1 otherwise.

    check_core_library.py --readelf readelf --nm nm build/libcolouringbook.so
"""

import argparse
import re
import subprocess
import sys

DESKTOP_LIBRARIES = re.compile(r"^libSDL2")   # libSDL2-2.0.so.0, libSDL2_mixer-2.0.so.0 ...
DESKTOP_SYMBOLS = {
    "Java_kr_co_nuvolk_host_": "a desktop host entry point",
    "Java_kr_co_nuvolk_desktop_": "a desktop host entry point",
    "HeadlessGLContext": "the headless GL context",
    "SdlAudioBackend": "the SDL_mixer audio backend",
}


def run(command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def needed_libraries(readelf, library):
    # " 0x0000000000000001 (NEEDED)   Shared library: [libSDL2-2.0.so.0]"
    return re.findall(r"\(NEEDED\).*\[(.+)\]", run([readelf, "--dynamic", "--wide", library]))


def exported_symbols(nm, library):
    # "0000000000008fc0 T Java_kr_co_nuvolk_host_HostRuntime_nativeAssetRoots"
    return [line.split()[-1] for line in run([nm, "--dynamic", "--defined-only", library]).splitlines() if line.strip()]


def desktop_pieces(readelf, nm, library):
    pieces = [f"needs {name} (SDL belongs to the desktop launcher)"
              for name in needed_libraries(readelf, library) if DESKTOP_LIBRARIES.match(name)]
    for symbol in exported_symbols(nm, library):
        what = next((what for part, what in DESKTOP_SYMBOLS.items() if part in symbol), None)
        if what:
            pieces.append(f"exports {symbol} ({what})")
    return pieces


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--readelf", default="readelf")
    parser.add_argument("--nm", default="nm")
    parser.add_argument("library")
    args = parser.parse_args()
    pieces = desktop_pieces(args.readelf, args.nm, args.library)
    for piece in pieces:
        print(f"{args.library} {piece}")
    if pieces:
        print(f"FAILED: {len(pieces)} desktop piece(s) in {args.library}")
        return 1
    print(f"ok: {args.library} exports no desktop entry point and needs no SDL")
    return 0


if __name__ == "__main__":
    sys.exit(main())
