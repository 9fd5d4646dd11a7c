#!/usr/bin/env bash
# Screenshots of the slide windows: the slide options and the page editor with a page of
# each kind, on a virtual display.
# Usage: scripts/screenshots_slides.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
out="${2:-screenshots/slides}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
ninja -C "$build" output_uitest >/dev/null
ANCE_SCREENSHOTS="$out" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1366x768x24" \
  "$build/tests/output_uitest" screenshots
ls "$out"
