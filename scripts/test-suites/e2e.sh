#!/usr/bin/env bash
# Browser end-to-end tests: the built page in Debian's Chromium with a fake shell bridge and the fake chat backend.
set -euo pipefail
cd "$(dirname "$0")/../.."
[ -f dist-desktop/index-desktop.html ] || npm run build
exec timeout --kill-after=10 600 node e2e/run.mjs
