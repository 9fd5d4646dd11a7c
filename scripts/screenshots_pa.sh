#!/usr/bin/env bash
# Screenshots of a Ping An agent's program on a virtual display: the policy dialog on the
# two-life product, the spouse's extra choice, the plan grid, and the preview pages of a
# unit-linked plan (responsibilities, basic, unit-linked, simple; the unit-linked chart).
# Usage: scripts/screenshots_pa.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
out="${2:-screenshots/pa}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
ninja -C "$build" pa_uitest pa_preview_uitest >/dev/null
export ANCE_SCREENSHOTS="$out" QT_QPA_PLATFORM=xcb
xvfb-run -a -s "-screen 0 1366x768x24" "$build/tests/pa_uitest" screenshots
xvfb-run -a -s "-screen 0 1366x768x24" "$build/tests/pa_preview_uitest" screenshots
ls "$out"
