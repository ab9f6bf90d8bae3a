#!/usr/bin/env bash
# Whole-app tests: the real dezavu executable driven through WebKitWebDriver on a virtual display
# with its own session bus (single instance and the tray need one) and a temporary HOME.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/node-env.sh
export BUILD_DIR=${BUILD_DIR:-build}
export DEZAVU_BIN=${DEZAVU_BIN:-$PWD/$BUILD_DIR/native/dezavu}
if [ ! -x "$DEZAVU_BIN" ]; then
  echo "app tests: $DEZAVU_BIN is missing; run make build first" >&2
  exit 1
fi
. scripts/test-home.sh
# One test file at a time: they share the display and the session bus. The reporter `spec` names skipped tests the
# way the summary of scripts/test-all.sh reads them.
xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session --dbus-daemon="$PWD/scripts/quiet-dbus-daemon" -- \
  node --test --test-concurrency=1 --test-reporter=spec e2e/app/*.test.mjs
