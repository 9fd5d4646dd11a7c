#!/usr/bin/env bash
# Screenshots of what a new agent meets, on a virtual display: the first-start dialog with the
# insurer choice, the agent page after a change of insurer, Qt's file and folder dialogs in
# Chinese, the questionnaire's plan in the main window and the sales tools before the first
# calculation (with a clamped age).
# Usage: scripts/screenshots_agent.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
out="${2:-screenshots/agent}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
ninja -C "$build" agent_uitest annuity_uitest questionnaire_uitest >/dev/null
run() { ANCE_SCREENSHOTS="$out" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1366x768x24" "$@" >/dev/null; }
run "$build/tests/agent_uitest"
run "$build/tests/annuity_uitest"
run "$build/tests/questionnaire_uitest" theGeneratedPlanOpensInTheMainWindow
ls "$out"
