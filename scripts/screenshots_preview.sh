#!/usr/bin/env bash
# Screenshots of the preview window (every page as table and chart, a chart read-out, the
# maximized layout) and of the options window, on a virtual display.
# Usage: scripts/screenshots_preview.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
out="${2:-screenshots/preview}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
ninja -C "$build" preview_uitest >/dev/null
ANCE_SCREENSHOTS="$out" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1366x768x24" \
  "$build/tests/preview_uitest" screenshots
ls "$out"
