#!/usr/bin/env bash
# The game as a whole program: its answers to wrong flags, a missing installation, no display,
# Ctrl-C, and the player's own profile left alone by runs nobody plays. Exits 77 (skipped) for
# the window's checks when Xvfb is not installed, once the rest passed.
#   process.sh SIRENS_BINARY
set -euo pipefail
sirens=$(realpath "$1")
xvfb=$(realpath "$(dirname "$0")/../xvfb.sh")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

# A home and a temporary folder of its own for every run, so that what a run leaves is seen.
export HOME="$work/home" TMPDIR="$work/tmp" SDL_AUDIODRIVER=dummy
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME SIRENS_ASSETS SIRENS_SAVE_PASSPHRASE
mkdir -p "$HOME" "$TMPDIR"
home_is_empty() { [ -z "$(find "$HOME" -path '*sirens*')" ]; }
tmp_is_empty() { [ -z "$(ls -A "$TMPDIR")" ]; }

# --- flags: one line that says what is wrong ---
check_flag_error() {  # check_flag_error EXPECTED ARGS...
  local expected=$1 err rc=0
  shift
  err=$("$sirens" "$@" 2>&1 >/dev/null) || rc=$?
  [ "$rc" -eq 2 ] || fail "sirens $* exited $rc, not 2"
  [ "$(wc -l <<<"$err")" -eq 1 ] || fail "sirens $* printed more than one line: $err"
  grep -qF -- "$expected" <<<"$err" || fail "sirens $*: '$err' does not say '$expected'"
  grep -qF -- "see sirens --help" <<<"$err" || fail "sirens $*: no pointer to --help"
}
check_flag_error "unknown flag '--bogus'" --headless --bogus
check_flag_error "--seed needs a whole number from 0 to 2^64-1, got '-5'" --headless --seed -5
"$sirens" --version | grep -qx 'sirens [0-9][0-9.]*' || fail "--version"

# --- a save that exists must survive a game that cannot find its assets or its key ---
data="$work/data"
"$sirens" --headless --rounds 1 --data-dir "$data" --config-dir "$work/config" >/dev/null 2>&1
[ -s "$data/gameData.json" ] || fail "no save was written to set up the next checks"
cp -a "$data" "$work/data-before"
expect_stop() {  # expect_stop EXPECTED COMMAND...: exits 1 with EXPECTED, the saves untouched
  local expected=$1 err rc=0
  shift
  err=$("$@" 2>&1 >/dev/null) || rc=$?
  [ "$rc" -eq 1 ] || fail "$* exited $rc, not 1"
  grep -qF -- "$expected" <<<"$err" || fail "$*: '$err' does not say '$expected'"
  diff -r "$work/data-before" "$data" >/dev/null || fail "$* changed the saves"
}
mkdir -p "$work/empty" "$work/moved"
cp "$sirens" "$work/moved/sirens"
expect_stop "cannot find the game's assets" "$work/moved/sirens" --headless --frames 5 \
  --data-dir "$data"
expect_stop "cannot find the game's assets" env SIRENS_ASSETS="$work/empty" "$sirens" \
  --headless --rounds 1 --data-dir "$data"
cp -r "$(dirname "$sirens")/assets/." "$work/keyless"
echo '{"databaseRootAddress": ""}' >"$work/keyless/BuildSettings.json"
expect_stop "no save passphrase" env SIRENS_ASSETS="$work/keyless" "$sirens" --headless \
  --rounds 1 --data-dir "$data"
# The same assets beside a moved program: it runs, and reads the save.
ln -s "$(realpath "$(dirname "$sirens")/assets")" "$work/moved/assets"
"$work/moved/sirens" --headless --frames 5 --data-dir "$data" | grep -q '^profile coins=' ||
  fail "a moved program with its assets beside it does not run"
ls "$data" | grep -q unreadable && fail "a readable save was set aside"

# --- runs nobody plays leave the player's profile alone ---
rm -rf "$HOME" && mkdir -p "$HOME"
"$sirens" --headless --frames 30 >/dev/null 2>&1 || fail "--headless --frames 30"
"$sirens" --headless --rounds 0 >/dev/null 2>&1 || fail "--headless --rounds 0"
"$sirens" --headless --rounds 1 --bot random >/dev/null 2>&1 || fail "--headless --rounds 1"
home_is_empty || fail "a headless run wrote into the home: $(find "$HOME")"
tmp_is_empty || fail "a headless run left its temporary profile: $(ls "$TMPDIR")"

# --- Ctrl-C in headless rounds (the idle bot's are short): the summary of the rounds played,
# and no folder left ---
"$sirens" --headless --rounds 100000 --seed 4 --bot idle >"$work/rounds.txt" 2>/dev/null &
pid=$!
for _ in $(seq 100); do
  [ "$(grep -c '^round=' "$work/rounds.txt")" -ge 2 ] && break
  sleep 0.1
done
kill -INT "$pid"
rc=0
wait "$pid" || rc=$?
[ "$rc" -eq 130 ] || fail "Ctrl-C: exit code $rc, not 130"
played=$(grep -c '^round=' "$work/rounds.txt")
grep -q "^summary rounds=$played " "$work/rounds.txt" ||
  fail "Ctrl-C: no summary of the $played rounds played: $(tail -1 "$work/rounds.txt")"
tmp_is_empty || fail "Ctrl-C left the temporary profile: $(ls "$TMPDIR")"

# --- no display: a clear message and an exit, not an invisible game ---
rc=0
err=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$sirens" --frames 100 2>&1) || rc=$?
[ "$rc" -ne 0 ] && [ "$rc" -ne 124 ] || fail "no display: exit code $rc"
grep -q "cannot open a display" <<<"$err" || fail "no display: '$err'"
rc=0
env DISPLAY=:9999 timeout 30 "$sirens" --frames 100 >/dev/null 2>&1 || rc=$?
[ "$rc" -ne 0 ] && [ "$rc" -ne 124 ] || fail "a wrong DISPLAY: exit code $rc"

# --- the window (under Xvfb): bot runs leave the profile alone, closing it stores the game ---
if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is not installed (scripts/setup installs it): the window's checks skipped"
  [ "$status" -eq 0 ] && exit 77
  exit "$status"
fi
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"  # display and GL drivers
rm -rf "$HOME" && mkdir -p "$HOME"
"$xvfb" 1280x720x24 "$sirens" --size 640x360 --bot simple \
  --screenshot "$work/shot.png" --at 2 >/dev/null 2>&1 || fail "a screenshot run failed"
home_is_empty || fail "a bot run wrote into the home: $(find "$HOME" -path '*sirens*')"
tmp_is_empty || fail "a bot run left its temporary profile: $(ls "$TMPDIR")"

# The player's own run (its folders named), closed by Ctrl-C in the middle of a round.
rm -rf "$data"
"$xvfb" 1280x720x24 sh -c 'timeout 120 "$1" --size 640x360 --no-intro --data-dir "$2" \
  --config-dir "$3" >/dev/null 2>&1 & echo $! >"$4"; wait' sh "$sirens" "$data" \
  "$work/config" "$work/window.pid" &
runner=$!
for _ in $(seq 100); do
  [ -s "$work/window.pid" ] && [ -e "$data/hosted.sqlite" ] && break
  sleep 0.1
done
sleep 3  # the game scene is up
rm -f "$data/gameData.json"
kill -INT "$(cat "$work/window.pid")"
wait "$runner" || true
[ -s "$data/gameData.json" ] || fail "closing the game with Ctrl-C did not store the game data"
exit "$status"
