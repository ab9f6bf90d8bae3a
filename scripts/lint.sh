#!/usr/bin/env bash
# Format and lint checks for both halves. Runs every check, then fails if any of them found something.
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/node-env.sh
status=0

check() {
  local name=$1; shift
  if "$@"; then echo "lint: $name: clean"; else echo "lint: $name: FAILED"; status=1; fi
}

clang_format_check() {
  git ls-files -co --exclude-standard -- 'native/*.cpp' 'native/*.hpp' | xargs -r clang-format --dry-run --Werror
}

# clang-tidy with the committed .clang-tidy over our own sources, using the native build's compile commands
# (configured here when the build has not run yet; generated and third-party code are not checked). The
# Windows-only files (native/src/file_drag/win_*, native/tests/windows/) are not in that database: they need the
# mingw-w64 headers, which clang-tidy with the Linux flags does not see; their build uses -Wall -Wextra -Werror.
clang_tidy_check() {
  local build=${BUILD_DIR:-build}/native
  if [ ! -f "$build/compile_commands.json" ]; then
    cmake -S native -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || return 1
  fi
  # -Wno-deprecated-declarations: libstdc++ 12 uses get_temporary_buffer, which clang 19 marks deprecated.
  run-clang-tidy-19 -quiet -p "$build" -j "$(nproc)" -extra-arg=-Wno-deprecated-declarations \
    "$PWD/native/(src|tools|tests)/" >"$build/clang-tidy.log" 2>&1 && return 0
  grep -E '(warning|error):' "$build/clang-tidy.log" | sort -u
  return 1
}

check clang-format clang_format_check
check clang-tidy clang_tidy_check
check prettier npx prettier --check --log-level warn .
if [ -f eslint.config.js ]; then
  check eslint npx eslint --max-warnings 0 .
fi
exit $status
