#!/usr/bin/env bash
# The native tests under sanitizers, each in its own build folder beside the normal build:
#   - every GoogleTest suite with AddressSanitizer + UndefinedBehaviorSanitizer;
#   - the threaded suites with ThreadSanitizer: the GoogleTest folders in TSAN_TESTS (a ctest label each; all
#     run headless, host/ against a stand-in application) and the black-box scripts in TSAN_SCRIPTS, run against
#     the TSan build of dezavu-invoke.
# Add a suite to the TSan run by naming its test folder or its script below. Each build builds only what its tests
# run: the ASan one the dezavu_tests target (every GoogleTest suite and dezavu-invoke, not the app or the whole-app
# tests' stand-ins), the TSan one its suites and dezavu-invoke. Both compile through ccache when it is installed
# (native/cmake/ccache.cmake).
set -uo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
TSAN_TESTS=(lan file_drag host host_context host_update host_window_state platform)
TSAN_SCRIPTS=(lan-server)
status=0

step() {
  local name=$1; shift
  if "$@"; then echo "sanitize: $name: passed"; else echo "sanitize: $name: FAILED"; status=1; fi
}

# configure_and_build <dir> <sanitizers> <targets...>
configure_and_build() {
  local dir=$1 sanitizers=$2; shift 2
  # A new folder is configured for Ninja when it is installed, as the Makefile's; one configured before keeps its
  # generator (CMake refuses another).
  local generator=()
  [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null && generator=(-G Ninja)
  # -Werror as in the normal build (CMakeLists.txt turns off the two warnings GCC gets wrong in instrumented code).
  cmake -S native -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEZAVU_SANITIZE="$sanitizers" \
    -DDEZAVU_WERROR=ON >/dev/null &&
    cmake --build "$dir" -j "$JOBS" --target "$@"
}

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/sanitize/lsan.supp
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/sanitize/tsan.supp

asan_dir=$BUILD_DIR/native-asan
if configure_and_build "$asan_dir" address,undefined dezavu_tests; then
  step asan+ubsan ctest --test-dir "$asan_dir" --output-on-failure -j "$JOBS"
else
  echo "sanitize: asan+ubsan build FAILED"; status=1
fi

tsan_dir=$BUILD_DIR/native-tsan
tsan_targets=(dezavu-invoke)
for t in "${TSAN_TESTS[@]}"; do tsan_targets+=("test_$t"); done
if configure_and_build "$tsan_dir" thread "${tsan_targets[@]}"; then
  for t in "${TSAN_TESTS[@]}"; do
    step "tsan $t" ctest --test-dir "$tsan_dir" --output-on-failure -j "$JOBS" -L "^$t\$"
  done
  for s in "${TSAN_SCRIPTS[@]}"; do
    step "tsan $s" env DEZAVU_INVOKE="$tsan_dir/dezavu-invoke" bash "scripts/test-suites/$s.sh"
  done
else
  echo "sanitize: tsan build FAILED"; status=1
fi
exit $status
