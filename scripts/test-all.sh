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

# Names every test that was skipped, suite by suite, from the suites' logs: ctest's list of tests that did not run
# (GoogleTest's GTEST_SKIP, also in the sanitizer builds), Vitest's "vitest skipped:" lines and the skipped and
# todo tests of node's test runner (spec reporter). Sets skipped_tests to how many there were.
report_skipped_tests() {
  local log names count=0
  for log in "$logs"/*.log; do
    [ -e "$log" ] || continue
    names=$(sed -n -E -e 's/^[[:space:]]*[0-9]+ - (.*) \(Skipped\)$/\1/p' -e 's/^vitest skipped: //p' \
      -e 's/^[[:space:]]*﹣ (.*) \([0-9.]+m?s\) # (.*)$/\1 (\2)/p' \
      -e 's/^[[:space:]]*[^[:space:]﹣]+ (.*) \([0-9.]+m?s\) # TODO$/\1 (todo)/p' "$log" | sort -u)
    [ -n "$names" ] || continue
    count=$((count + $(wc -l <<<"$names")))
    echo "skipped tests in $(basename "$log" .log):"
    sed 's/^/  /' <<<"$names"
  done
  skipped_tests=$count
}

run_suite() {
  local name=$1 status; shift
  echo "=== $name"
  local started=$SECONDS
  "$@" 2>&1 | tee "$logs/$name.log"
  status=${PIPESTATUS[0]}
  case $status in
    0) echo "=== $name: passed" ;;
    77) echo "=== $name: SKIPPED"; skipped+=("$name") ;;
    *) echo "=== $name: FAILED"; failed+=("$name") ;;
  esac
  echo "=== $name took $((SECONDS - started)) s"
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
report_skipped_tests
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
((skipped_tests)) && echo "but $skipped_tests tests were skipped (named above)"
exit 0
