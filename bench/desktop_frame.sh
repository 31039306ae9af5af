#!/usr/bin/env bash
# Frame time and draw calls of the desktop client under Xvfb with Mesa's software renderer on
# one rasterizer thread, at 1280x720, with the bot driving and the police count held.
# Usage: bench/desktop_frame.sh [BUILD_DIR] [RUNS]   (defaults: build, 5)
# Prints, per police count, the median over the runs of the frame time's p50 and the largest
# number of scene draw calls in a frame; then the time to an interactive main menu.
set -euo pipefail
build=${1:-build}
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

play() {  # play COPS: one run's stats line
  LP_NUM_THREADS=1 xvfb-run -a -s "-screen 0 1280x720x24" "$build/sirens" --size 1280x720 \
    --no-vsync --no-intro --stats --cops "$1" --bot simple --screenshot "$work/frame.png" --at 8 \
    --config-dir "$work/config" --data-dir "$work/data"
}
field() { grep -o "$1=[0-9.]*" | cut -d= -f2; }
median() { sort -n | awk '{v[NR] = $1} END {print (v[int((NR + 1) / 2)] + v[int(NR / 2) + 1]) / 2}'; }

for cops in 10 30 100; do
  frames=() calls=()
  for ((i = 0; i < runs; i++)); do
    line=$(play "$cops" 2>/dev/null | grep '^frames=')
    frames+=("$(field frame_ms_p50 <<<"$line")")
    calls+=("$(field scene_draw_calls_max <<<"$line")")
  done
  echo "cops=$cops frame_ms_p50_median=$(printf '%s\n' "${frames[@]}" | median)" \
    "runs=[${frames[*]}] scene_draw_calls_max=$(printf '%s\n' "${calls[@]}" | sort -n | tail -1)"
done
LP_NUM_THREADS=1 xvfb-run -a -s "-screen 0 1280x720x24" "$build/sirens" --size 1280x720 \
  --no-vsync --no-intro --stats --frames 60 --config-dir "$work/config" --data-dir "$work/data" \
  2>/dev/null | grep menu_interactive_ms
