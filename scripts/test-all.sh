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

# Native tests run in parallel on a machine that may be busy; a test that fails and then passes when run again on
# its own is named at the end of the run as flaky, and the suite counts as passed.
native_tests() {
  ctest --test-dir "$BUILD_DIR/native" --output-on-failure -j "$(nproc)" && return 0
  local list="$BUILD_DIR/native/Testing/Temporary/LastTestsFailed.log"
  [ -s "$list" ] || return 1
  cut -d: -f2- "$list" > "$logs/flaky"
  echo "--- running the failed native tests again, one at a time"
  ctest --test-dir "$BUILD_DIR/native" --output-on-failure --rerun-failed
}

run_suite lint bash scripts/lint.sh
run_suite native native_tests
run_suite web-unit npx vitest run
for suite in scripts/test-suites/*.sh; do
  [ -e "$suite" ] || continue
  run_suite "$(basename "$suite" .sh)" bash "$suite"
done

if [ -s "$logs/flaky" ] && [[ " ${failed[*]} " != *" native "* ]]; then
  echo "flaky native tests (failed in the parallel run, passed alone): $(paste -sd' ' "$logs/flaky")"
fi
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
