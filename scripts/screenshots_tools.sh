#!/usr/bin/env bash
# Screenshots of the sales tools: the income tax calculator and the bank deposit and annuity
# window (grid, chart with its read-out), on a virtual display.
# Usage: scripts/screenshots_tools.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
out="${2:-screenshots/tools}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
ninja -C "$build" tools_uitest >/dev/null
ANCE_SCREENSHOTS="$out" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1366x768x24" \
  "$build/tests/tools_uitest" screenshots
ls "$out"
