#!/usr/bin/env bash
# Screenshots of the family needs analysis: the three steps, the report's sections, the goal
# editor and the questionnaire dialog, on a virtual display.
# Usage: scripts/screenshots_analysis.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
out="${2:-screenshots/analysis}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
ninja -C "$build" analysis_uitest >/dev/null
ANCE_SCREENSHOTS="$out" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1366x768x24" \
  "$build/tests/analysis_uitest" screenshots
ls "$out"
