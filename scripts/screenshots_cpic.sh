#!/usr/bin/env bash
# Screenshots of the policy editor and the preview on the China Pacific book (an agent of
# China Pacific): the product dialog, both kinds of extra-choice dialog, the policy dialog,
# the plan page and the preview pages, on a virtual display.
# Usage: scripts/screenshots_cpic.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
out="${2:-screenshots/cpic}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
ninja -C "$build" cpic_uitest >/dev/null
ANCE_SCREENSHOTS="$out" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1366x768x24" \
  "$build/tests/cpic_uitest" screenshots
ls "$out"
