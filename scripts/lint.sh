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

check clang-format clang_format_check
check prettier npx prettier --check --log-level warn .
if [ -f eslint.config.js ]; then
  check eslint npx eslint --max-warnings 0 .
fi
exit $status
