#!/usr/bin/env bash
# Builds every libFuzzer target with clang and runs each for a bounded time.
#   FUZZ_SECONDS  time per target (default 60)
#   FUZZ_TARGETS  space-separated subset of targets (default: all that the build lists)
#   BUILD_DIR     build root (default: build); the fuzz build goes to $BUILD_DIR/fuzz
# Seeds: native/fuzz/seeds/<target>/ when present, else native/tests/fixtures/<area>/ for a target
# named fuzz_<area>_*. The working corpus and any crash artifacts stay in the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
FUZZ_SECONDS=${FUZZ_SECONDS:-60}
OUT=${BUILD_DIR:-build}/fuzz
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)

CXX=${FUZZ_CXX:-clang++} cmake -S native -B "$OUT" -DDEZAVU_FUZZ=ON -DDEZAVU_BUILD_HOST=OFF -DDEZAVU_BUILD_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
mapfile -t all_targets < "$OUT/fuzz_targets.txt"
targets=(${FUZZ_TARGETS:-${all_targets[@]}})
cmake --build "$OUT" -j "$(nproc)" --target "${targets[@]}"

status=0
for t in "${targets[@]}"; do
  corpus="$OUT/corpus/$t"
  artifacts="$OUT/artifacts/$t"
  mkdir -p "$corpus" "$artifacts"
  area=$(echo "$t" | sed -E 's/^fuzz_([^_]+).*/\1/')
  for seeds in "$ROOT/native/fuzz/seeds/$t" "$ROOT/native/tests/fixtures/$area"; do
    if [ -d "$seeds" ]; then
      find "$seeds" -type f -size -64k -exec cp -n {} "$corpus/" \;
      break
    fi
  done
  echo "fuzz: $t for ${FUZZ_SECONDS}s (corpus $corpus)"
  if ! "$OUT/$t" "$corpus" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
      -artifact_prefix="$artifacts/" -print_final_stats=1 2>"$OUT/$t.log"; then
    echo "fuzz: $t FAILED — see $OUT/$t.log and $artifacts" >&2
    tail -n 40 "$OUT/$t.log" >&2
    status=1
  else
    grep -E "^stat::number_of_executed_runs|^#[0-9]+.*DONE" "$OUT/$t.log" | tail -n 2 || true
  fi
done
exit $status
