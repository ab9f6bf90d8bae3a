#!/usr/bin/env bash
# Builds the web UI into dist-desktop/ with Vite, then puts the prerendered first-run screen and the first-paint
# script into the entry page (scripts/prerender.mjs), unless the inputs are those of the build already there: the
# sources under src/ (tests aside), the entry page, the build and TypeScript settings, the prerender step and the
# locked packages.
# The type check is not part of it: make lint (and so make test) runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/node-env.sh
stamp=${BUILD_DIR:-build}/web-inputs.sha256

inputs_digest() {
  {
    find src -type f ! -name '*.test.ts' ! -name '*.test.tsx' ! -path 'src/test/*' -print0
    printf '%s\0' index-desktop.html vite.config.ts tsconfig.json package.json package-lock.json scripts/prerender.mjs
  } | LC_ALL=C sort -z | xargs -0 sha256sum | sha256sum | cut -d' ' -f1
}

want=$(inputs_digest)
# A build without the prerender step (a bare `vite build`) is not the one the inputs describe.
if [ -f dist-desktop/index-desktop.html ] && [ "$(cat "$stamp" 2>/dev/null)" = "$want" ] &&
  grep -q 'first-paint.js' dist-desktop/index-desktop.html; then
  echo "web: dist-desktop/ is up to date"
  exit 0
fi
rm -f "$stamp"
npx vite build
node scripts/prerender.mjs
mkdir -p "$(dirname "$stamp")"
echo "$want" >"$stamp"
