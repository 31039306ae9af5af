#!/usr/bin/env bash
# Plays the game under a virtual X display with Mesa's software renderer: the bot drives, and
# screenshots at two game times must be neither blank nor identical, with a changed score area.
# Exits 77 (skipped) only when Xvfb is not installed. The pictures stay in the output folder.
#   smoke.sh SIRENS_BINARY OUTPUT_FOLDER
set -euo pipefail
sirens=$1
out=$2
if ! command -v Xvfb >/dev/null || ! command -v xvfb-run >/dev/null; then
  echo "Xvfb is not installed (scripts/setup installs it): skipped"
  exit 77
fi
for tool in convert compare; do
  command -v "$tool" >/dev/null || { echo "ImageMagick's $tool is missing (scripts/setup)"; exit 1; }
done

mkdir -p "$out"
rm -f "$out"/round-*.png
early="$out/round-early.png"
later="$out/round-later.png"
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe SDL_AUDIODRIVER=dummy
# Under the sanitizers: the display and GL drivers keep allocations until exit (D-Bus, Mesa's
# compiled shaders); the unit tests check our own code for leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
"$(dirname "$0")/../xvfb.sh" 1280x720x24 "$sirens" --size 1280x720 --bot simple \
  --screenshot "$early" --at 3 --screenshot "$later" --at 8 \
  --config-dir "$out/config" --data-dir "$out/data"

# The score read-out sits at the top centre of the HUD.
score_area=${SIRENS_SCORE_AREA:-400x110+440+0}

spread() { convert "$1" -colorspace Gray -format "%[fx:standard_deviation]" info:; }
differing_pixels() { compare -metric AE -fuzz 2% "$1" "$2" null: 2>&1 || true; }

status=0
for picture in "$early" "$later"; do
  [ -s "$picture" ] || { echo "FAIL: $picture was not written"; exit 1; }
  s=$(spread "$picture")
  if awk "BEGIN { exit !($s < 0.03) }"; then
    echo "FAIL: $picture is blank (grey spread $s)"
    status=1
  fi
done
changed=$(differing_pixels "$early" "$later")
if [ "${changed%%.*}" -lt 5000 ]; then
  echo "FAIL: the two pictures are (nearly) identical: $changed pixels differ"
  status=1
fi
convert "$early" -crop "$score_area" +repage "$out/score-early.png"
convert "$later" -crop "$score_area" +repage "$out/score-later.png"
score_changed=$(differing_pixels "$out/score-early.png" "$out/score-later.png")
if [ "${score_changed%%.*}" -lt 50 ]; then
  echo "FAIL: the score area did not change: $score_changed pixels differ"
  status=1
fi
echo "pictures differ in $changed pixels, the score area in $score_changed; kept in $out"
exit $status
