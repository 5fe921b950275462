# Cross build for a phone's processor, aarch64, with Debian's cross compilers
# (crossbuild-essential-arm64) and the arm64 packages of the libraries the core
# uses, installed beside the build machine's own (multiarch): `scripts/install-deps
# --arm64`. The programs it builds run on the build machine under qemu-aarch64,
# which finds the arm64 loader and libraries where multiarch puts them.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Libraries are looked up in /usr/lib/aarch64-linux-gnu, never in the build machine's folder.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# pkg-config answers with the arm64 packages' .pc files only.
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for the arm64 packages")

# ctest, and GoogleTest's discovery of the cases, run the arm64 programs through the emulator.
find_program(QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_AARCH64})

# Tools the build runs (Python, rsvg-convert, sox, javac's headers) are the build machine's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
