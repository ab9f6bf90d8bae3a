#!/usr/bin/env bash
# The drag-out's Windows code: built for 64-bit Windows with mingw-w64 (build/windows, a configure of its own)
# and run under wine with a throw-away prefix, on a virtual display (the clipboard and windows need one).
set -uo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${BUILD_DIR:-build}
out="$BUILD_DIR/windows"
WINE64=/usr/lib/wine/wine64

if [ "$(uname -m)" != x86_64 ]; then
  echo "windows-drag: wine64 runs 64-bit Windows programs only on x86_64 machines"
  exit 77
fi
for tool in x86_64-w64-mingw32-g++-posix "$WINE64" xvfb-run; do
  command -v "$tool" >/dev/null || { echo "windows-drag: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

cmake -S native/tests/windows -B "$out" -DCMAKE_TOOLCHAIN_FILE="$PWD/native/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
nice cmake --build "$out" -j "${JOBS:-4}" || exit 1

prefix=$(mktemp -d "${TMPDIR:-/tmp}/dezavu-wine.XXXXXX")
cleanup() {
  WINEPREFIX="$prefix" /usr/lib/wine/wineserver -k 2>/dev/null
  rm -rf "$prefix"
}
trap cleanup EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINELOADER="$WINE64"
# The first start creates the prefix; the test program runs in a second, quiet start.
timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" sh -c "'$WINE64' wineboot --init >/dev/null 2>&1; '$WINE64' '$out/dezavu-windows-drag-test.exe'"
