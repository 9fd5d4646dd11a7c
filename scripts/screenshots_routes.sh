#!/usr/bin/env bash
# Screenshots of the route lookup and the material folder on a virtual display.
# Usage: scripts/screenshots_routes.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
out="${2:-screenshots/tools}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
ninja -C "$build" routes_uitest >/dev/null
ANCE_SCREENSHOTS="$out" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1366x768x24" \
  "$build/tests/routes_uitest"
ls "$out"
