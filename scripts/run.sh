#!/usr/bin/env bash
# Starts DE Zavu: on the current desktop session, or under a virtual display when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."
exe=${BUILD_DIR:-build}/native/dezavu
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$exe" "$@"
fi
echo "no display: starting under xvfb-run with a session bus" >&2
exec xvfb-run -a dbus-run-session --dbus-daemon="$PWD/scripts/quiet-dbus-daemon" -- "$exe" "$@"
