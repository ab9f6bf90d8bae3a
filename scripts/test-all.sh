#!/usr/bin/env bash
# Runs every suite; fails when any of them fails, after running all of them. A suite that cannot run on this
# machine exits with 77 and is reported as skipped, never as passed.
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/node-env.sh
BUILD_DIR=${BUILD_DIR:-build}
failed=()
skipped=()
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

run_suite() {
  local name=$1 status; shift
  echo "=== $name"
  "$@" 2>&1 | tee "$logs/$name.log"
  status=${PIPESTATUS[0]}
  case $status in
    0) echo "=== $name: passed" ;;
    77) echo "=== $name: SKIPPED"; skipped+=("$name") ;;
    *) echo "=== $name: FAILED"; failed+=("$name") ;;
  esac
}

run_suite lint bash scripts/lint.sh
run_suite native ctest --test-dir "$BUILD_DIR/native" --output-on-failure -j "$(nproc)"
run_suite web-unit npx vitest run
for suite in scripts/test-suites/*.sh; do
  [ -e "$suite" ] || continue
  run_suite "$(basename "$suite" .sh)" bash "$suite"
done

((${#skipped[@]})) && echo "skipped suites (cannot run here): ${skipped[*]}"
if ((${#failed[@]})); then
  # The end of a long run is what gets read: repeat each failed suite's failure lines there.
  for name in "${failed[@]}"; do
    echo "--- $name: what failed"
    grep -a -E '\*\*\*Failed|\*\*\*Timeout|\*\*\*Exception|Failure$|^ *[0-9]+ - |✖|^not ok|FAIL |Error:|error:' "$logs/$name.log" | tail -n 40
  done
  echo "failed suites: ${failed[*]}"
  exit 1
fi
if ((${#skipped[@]})); then
  echo "all other suites passed"
else
  echo "all suites passed"
fi
