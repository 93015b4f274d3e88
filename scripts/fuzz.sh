#!/usr/bin/env bash
# A longer fuzz run than ./test makes: every target (or those named) for SECONDS each, on the build of
# ./test (build/fuzz). New inputs are kept in build/fuzz/corpus/<name>; a failing input is written to
# build/fuzz/artifacts/ and the run stops there with the sanitizer's report.
#   scripts/fuzz.sh [SECONDS] [TARGET...]      e.g. scripts/fuzz.sh 600 recordset sqlbatch
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${QV_BUILD_DIR:-$ROOT/build}"
SECONDS_EACH="${1:-300}"
shift || true
TARGETS="$*"
if [ -z "$TARGETS" ]; then
  TARGETS=$(awk '/^set\(QV_FUZZ_TARGETS/{f=1; next} f{ if (sub(/\).*/, "")) f=0; print }' "$ROOT/fuzz/targets.cmake")
fi
for name in $TARGETS; do
  mkdir -p "$BUILD_DIR/fuzz/corpus/$name" "$BUILD_DIR/fuzz/artifacts"
  log="$BUILD_DIR/fuzz/$name.log"
  if "$BUILD_DIR/fuzz/fuzz_$name" -max_total_time="$SECONDS_EACH" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$BUILD_DIR/fuzz/artifacts/$name-" \
       "$BUILD_DIR/fuzz/corpus/$name" "$ROOT/fuzz/corpus/$name" >"$log" 2>&1; then
    echo "$name: $(sed -n 's/^stat::number_of_executed_units: *//p' "$log") inputs in $SECONDS_EACH s, no failure"
  else
    cat "$log"
    echo "$name failed: the input is in $BUILD_DIR/fuzz/artifacts/"
    exit 1
  fi
done
