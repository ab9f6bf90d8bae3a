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

# Ninja for a new build folder when it is installed (as the Makefile's); a folder configured before keeps its generator.
generator=()
[ ! -f "$out/CMakeCache.txt" ] && command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S native/tests/windows -B "$out" "${generator[@]}" -DCMAKE_TOOLCHAIN_FILE="$PWD/native/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
nice cmake --build "$out" -j "${JOBS:-4}" || exit 1

# Everything wine makes goes into one folder of the suite's own: the prefix, and (through TMPDIR) the
# wineserver's socket folder, which Debian's wine makes as $TMPDIR/wine-XXXXXX and leaves behind when the server
# goes. The clean-up stops the prefix's server, then removes that folder and nothing else.
work=$(mktemp -d "${TMPDIR:-/tmp}/dezavu-wine.XXXXXX")
prefix=$work/prefix
cleanup() {
  WINEPREFIX="$prefix" TMPDIR="$work/tmp" /usr/lib/wine/wineserver -k 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/tmp"
export WINEPREFIX="$prefix" TMPDIR="$work/tmp" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
  WINELOADER="$WINE64"
# The first start creates the prefix; the test program runs in a second, quiet start.
timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" sh -c "'$WINE64' wineboot --init >/dev/null 2>&1; '$WINE64' '$out/dezavu-windows-drag-test.exe'"
