#!/usr/bin/env bash
# Format and lint checks for both halves. Runs every check, then fails if any of them found something.
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/node-env.sh
status=0

check() {
  local name=$1; shift
  if "$@"; then echo "lint: $name: clean"; else echo "lint: $name: FAILED"; return 1; fi
}

clang_format_check() {
  git ls-files -co --exclude-standard -- 'native/*.cpp' 'native/*.hpp' | xargs -r clang-format --dry-run --Werror
}

# clang-tidy with the committed .clang-tidy over our own sources, using the native build's compile commands
# (configured here when the build has not run yet; generated and third-party code are not checked). The
# Windows-only files (native/src/file_drag/win_*, native/tests/windows/) are not in that database: they need the
# mingw-w64 headers, which clang-tidy with the Linux flags does not see; their build uses -Wall -Wextra -Werror.
# A source whose last check was clean is checked again only when it, a project header it includes, its compile
# command, .clang-tidy or clang-tidy changed (scripts/clang-tidy-changed.mjs); a new build folder checks them all.
clang_tidy_check() {
  local build=${BUILD_DIR:-build}/native
  if [ ! -f "$build/compile_commands.json" ]; then
    cmake -S native -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || return 1
  fi
  # -Wno-deprecated-declarations: libstdc++ 12 uses get_temporary_buffer, which clang 19 marks deprecated.
  node scripts/clang-tidy-changed.mjs "$build" -extra-arg=-Wno-deprecated-declarations
}

# The type check keeps its incremental state in the build folder, and ESLint and Prettier their caches, keyed by
# each file's content. ESLint's type-aware rules read other files' types too: a change of types in one file can
# change what another, unchanged file is told; a clean clone (CI) starts without the caches and checks every file.
WEB_CACHE=${BUILD_DIR:-build}/web-lint
mkdir -p "$WEB_CACHE"

native_checks() {
  local failed=0
  check clang-format clang_format_check || failed=1
  check clang-tidy clang_tidy_check || failed=1
  return $failed
}

web_checks() {
  local failed=0
  check typescript npx tsc --noEmit --incremental --tsBuildInfoFile "$WEB_CACHE/tsbuildinfo" -p tsconfig.json || failed=1
  check prettier npx prettier --check --log-level warn --cache --cache-strategy content \
    --cache-location "$WEB_CACHE/prettier" . || failed=1
  check eslint npx eslint --max-warnings 0 --cache --cache-strategy content --cache-location "$WEB_CACHE/eslint" . ||
    failed=1
  return $failed
}

# The native and the web checks run side by side (clang-tidy uses every core, ESLint one); each group's output is
# printed whole once it is done.
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
native_checks >"$out/native" 2>&1 &
native=$!
web_checks >"$out/web" 2>&1 &
web=$!
wait "$native" || status=1
cat "$out/native"
wait "$web" || status=1
cat "$out/web"
exit $status
