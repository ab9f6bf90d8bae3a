#!/usr/bin/env bash
# Writes screenshots to look at (not a test) into e2e/artifacts/: in Chromium the profile screen (light, dark,
# empty), the desktop rail and update dialog (light, dark), the sign-in page (form, registration, recovery,
# the empty shell), the chat list and an open chat, and a conversation in the message timeline (light, dark); the
# real app's window on a virtual display without a compositor (light, dark); and into e2e/artifacts/first-hour/
# what a new user meets first (a server that does not answer, sign-in with an error, the messengers' marks) at
# 1440×900 and 960×700.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/node-env.sh
[ -f dist-desktop/index-desktop.html ] || npm run build
export DEZAVU_BIN=$(realpath "${DEZAVU_BIN:-${BUILD_DIR:-build}/native/dezavu}")
. scripts/test-home.sh
node e2e/screenshots/profile-screen.mjs
node e2e/screenshots/desktop-rail.mjs
node e2e/screenshots/signin.mjs
node e2e/screenshots/chat-list.mjs
node e2e/screenshots/timeline.mjs
node e2e/screenshots/first-hour.mjs
xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- node e2e/screenshots/app-window.mjs \
  2> >(grep -v -e 'dbus-daemon\[' -e 'SpiRegistry daemon' -e 'Failed to set fd limit' >&2)
