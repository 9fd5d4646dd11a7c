#!/usr/bin/env bash
# Screenshots of the questionnaire window: welcome page, quick selection grid and plan page, and
# the seven questionnaire steps, on a virtual display.
# Usage: scripts/screenshots_questionnaire.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
out="${2:-screenshots/questionnaire}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
ninja -C "$build" questionnaire_uitest >/dev/null
ANCE_SCREENSHOTS="$out" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1366x768x24" \
  "$build/tests/questionnaire_uitest" screenshots
ls "$out"
