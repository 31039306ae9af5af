#!/bin/sh
# Kills the game while it saves, again and again (300 times unless given a number), and checks
# that every start loads the newest save and leaves no unfinished writes behind. CTest runs the
# same test with fewer kills.
#   tests/save_kill.sh [kills]
set -eu
cd "$(dirname "$0")/.."
kills="${1:-300}"
cmake --preset default >/dev/null
cmake --build --preset default -j6 --target game_tests
SIRENS_SAVE_KILLS="$kills" SIRENS_TEST_TMP="$PWD/build/test-tmp" build/tests/game_tests --gtest_filter='SaveKillTest.*'
