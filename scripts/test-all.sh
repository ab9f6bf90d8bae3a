#!/usr/bin/env bash
# Runs every suite; fails when any of them fails, after running all of them.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
failed=()

run_suite() {
  local name=$1; shift
  echo "=== $name"
  if "$@"; then echo "=== $name: passed"; else echo "=== $name: FAILED"; failed+=("$name"); fi
}

run_suite lint bash scripts/lint.sh
run_suite native ctest --test-dir "$BUILD_DIR/native" --output-on-failure -j "$(nproc)"
run_suite web-unit npx vitest run
for suite in scripts/test-suites/*.sh; do
  [ -e "$suite" ] || continue
  run_suite "$(basename "$suite" .sh)" bash "$suite"
done

if ((${#failed[@]})); then
  echo "failed suites: ${failed[*]}"
  exit 1
fi
echo "all suites passed"
