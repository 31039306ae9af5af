#!/usr/bin/env bash
# Installs the game into a temporary prefix and plays a round with the installed program,
# started from another folder and with a home that holds nothing of the game.
#   install.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/sirens share/sirens/assets/BuildSettings.json share/applications/sirens.desktop \
  share/icons/hicolor/256x256/apps/sirens.png; do
  [ -e "$prefix/$file" ] || { echo "FAIL: $file was not installed"; exit 1; }
done

mkdir -p "$work/elsewhere" "$work/home"
cd "$work/elsewhere"
run() { env -i PATH=/usr/bin:/bin HOME="$work/home" TMPDIR="$work" "$prefix/bin/sirens" "$@"; }
out=$(run --headless --rounds 1)
echo "$out"
grep -q '^round=1 seconds=' <<<"$out" || { echo "FAIL: no round was played"; exit 1; }
grep -q '^summary rounds=1 ' <<<"$out" || { echo "FAIL: no summary"; exit 1; }
run --version | grep -q '^sirens [0-9]' || { echo "FAIL: --version"; exit 1; }
# A headless run keeps its profile in a temporary folder, and takes it away at the end.
[ -z "$(find "$work/home" -path '*sirens*')" ] || { echo "FAIL: the run wrote into the home"; exit 1; }
[ -z "$(find "$work" -maxdepth 1 -name 'sirens-*')" ] || { echo "FAIL: a profile was left"; exit 1; }
echo "installed game played a round from $work/elsewhere"
