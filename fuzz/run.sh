#!/usr/bin/env bash
# fuzz/run.sh BUILD_DIR [SECONDS]: replays each harness's corpus (fuzz/corpus/<harness>), then
# fuzzes each for SECONDS (default 60), adding what it finds to the corpus in the build folder.
# Fails when a harness crashes; the crashing input is left in BUILD_DIR/fuzz/.
set -euo pipefail
build="$(cd "$1" && pwd)"
seconds="${2:-60}"
here="$(cd "$(dirname "$0")" && pwd)"
status=0
for pair in SaveDecoderFuzz:save_decoder PathBodyFuzz:path_body HttpRequestFuzz:http_request; do
  harness="${pair%%:*}"
  corpus="$here/corpus/${pair##*:}"
  found="$build/fuzz/corpus-${pair##*:}"
  mkdir -p "$found"
  echo "== $harness: replaying $(ls "$corpus" | wc -l) inputs"
  "$build/fuzz/$harness" -runs=0 "$corpus" || status=1
  echo "== $harness: fuzzing for ${seconds}s"
  (cd "$build/fuzz" && "./$harness" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
    -print_final_stats=1 "$found" "$corpus" 2>&1 | grep -E "stat::number_of_executed_units|stat::new_units_added|ERROR|SUMMARY|Done" ) || status=1
done
exit $status
