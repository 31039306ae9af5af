#!/usr/bin/env bash
# Runs a test program on a virtual X display (SIRENS_XVFB_SCREEN, else 640x360x24) with
# Mesa's software renderer and no sound card.
# Exits 77 (skipped) only when Xvfb is not installed.
#   under-xvfb.sh PROGRAM [ARGS...]
set -euo pipefail
if ! command -v Xvfb >/dev/null || ! command -v xvfb-run >/dev/null; then
  echo "Xvfb is not installed (scripts/setup installs it): skipped"
  exit 77
fi
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe SDL_AUDIODRIVER=dummy
# The display and GL drivers keep allocations until exit; the unit tests check our own code.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
exec "$(dirname "$0")/../xvfb.sh" "${SIRENS_XVFB_SCREEN:-640x360x24}" "$@"
