#!/usr/bin/env bash
# End-to-end tests of the web UI:
#  - browser: the built page in Debian's Chromium with a fake shell bridge and the fake chat backend;
#  - whole app: the real dezavu under WebKitWebDriver (Xvfb + a session bus) against the fake backend.
# Both run with a temporary HOME.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/node-env.sh
[ -f dist-desktop/index-desktop.html ] || bash scripts/web-build.sh
. scripts/test-home.sh
# The browser tests' fake shell runs the profile commands through the real dezavu-invoke.
DEZAVU_INVOKE=$(realpath "${DEZAVU_INVOKE:-${BUILD_DIR:-build}/native/dezavu-invoke}")
export DEZAVU_INVOKE
# A failed browser run does not keep the whole-app tests from running; the suite fails at the end.
browser_rc=0
timeout --kill-after=10 1200 node e2e/run.mjs || browser_rc=$?

export DEZAVU_BIN=${DEZAVU_BIN:-${BUILD_DIR:-build}/native/dezavu}
if [ ! -x "$DEZAVU_BIN" ]; then
  echo "e2e: $DEZAVU_BIN is missing (build the native app first)" >&2
  exit 1
fi
DEZAVU_BIN=$(realpath "$DEZAVU_BIN")
export DEZAVU_BIN
timeout --kill-after=10 600 xvfb-run -a dbus-run-session --dbus-daemon="$PWD/scripts/quiet-dbus-daemon" -- \
  node --test --test-concurrency=1 --test-timeout=120000 --test-force-exit --test-reporter=spec e2e/whole-app/*.test.mjs
exit "$browser_rc"
