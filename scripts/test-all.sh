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

# Native tests run in parallel. A test that fails there is run again on its own, only to show whether the failure
# comes back: the suite fails either way, since a test that fails once is a fault to find (a race, a test server,
# load), never a flake. Both outputs of each such test are printed. The parallel run's own copy of its output is not
# a *.log: native.log holds the same lines, and the skipped tests are read from the suites' logs once each.
native_tests() {
  local dir=$BUILD_DIR/native
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" 2>&1 | tee "$logs/native-parallel.out"
  [ "${PIPESTATUS[0]}" = 0 ] && return 0
  local list="$dir/Testing/Temporary/LastTestsFailed.log" number name status
  [ -s "$list" ] || return 1
  cp "$list" "$logs/native-failed"
  while IFS=: read -r number name; do
    echo "--- $name: output in the parallel run"
    # The test's block: from its result line to the next line ctest writes about another test.
    awk -v id="#$number:" '
      $0 ~ /^ *[0-9]+\/[0-9]+ Test +#[0-9]+:/ { on = ($3 == id) }
      $0 ~ /^ *Start +[0-9]+:/ || $0 ~ /^[0-9]+% tests passed/ { if (on) exit }
      on' "$logs/native-parallel.out"
    echo "--- $name: output of the run on its own"
    ctest --test-dir "$dir" -I "$number,$number" -V 2>&1 | grep -E "^$number: |Test +#$number:"
    status=${PIPESTATUS[0]}
    if [ "$status" = 0 ]; then
      echo "$name passed on its own after failing in the parallel run" >>"$logs/native-verdicts"
    else
      echo "$name failed again on its own" >>"$logs/native-verdicts"
    fi
  done <"$logs/native-failed"
  return 1
}

run_suite lint bash scripts/lint.sh
run_suite native native_tests
run_suite web-unit npx vitest run
for suite in scripts/test-suites/*.sh; do
  [ -e "$suite" ] || continue
  run_suite "$(basename "$suite" .sh)" bash "$suite"
done

((${#skipped[@]})) && echo "skipped suites (cannot run here): ${skipped[*]}"
report_skipped_tests
if ((${#failed[@]})); then
  # The end of a long run is what gets read: repeat each failed suite's failure lines there.
  for name in "${failed[@]}"; do
    echo "--- $name: what failed"
    [ "$name" = native ] && [ -s "$logs/native-verdicts" ] && cat "$logs/native-verdicts"
    grep -a -E '\*\*\*Failed|\*\*\*Timeout|\*\*\*Exception|: Failure$|^ *[0-9]+ - |✖|^not ok|FAIL |Error:|error:' "$logs/$name.log" |
      awk '!seen[$0]++' | tail -n 40
    # Node's test reporter: the assertion and the test line it failed on, under each failed test.
    grep -a -E -A3 '^ *(AssertionError|TimeoutError|Error) \[|^ *(AssertionError|TimeoutError)\b' "$logs/$name.log" |
      grep -a -v -E '^--$|^ *$' | awk '!seen[$0]++' | head -n 20
    grep -a -E -m 10 '^ +at file://.*\.test\.mjs:[0-9]+:[0-9]+' "$logs/$name.log" | awk '!seen[$0]++'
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
