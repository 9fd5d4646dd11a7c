#!/usr/bin/env bash
# Screenshots of the desktop program on a virtual display: the family step, the member
# dialog, the plan step, the policy dialog with riders, a message box, the company and
# agent pages and the agent identity dialog, taken on a fresh data folder holding a demo family and plan (loaded with
# `ance-cli load`).
# Usage: scripts/screenshots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
out="${2:-screenshots/desktop}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
ninja -C "$build" ance ance-cli >/dev/null

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
cat > "$home/demo.json" <<'JSON'
{
  "family": "上海市徐汇区漕溪北路88号",
  "members": [
    {"name": "陈建国", "sex": "男", "birthday": "1984-05-12", "job": 2},
    {"name": "林慧", "sex": "女", "birthday": "1986-09-03", "job": 1},
    {"name": "陈思远", "sex": "男", "age": 8, "job": 1}
  ],
  "plan": "家庭保障方案",
  "policies": [
    {"insured": "陈建国", "holder": "陈建国", "product": "KNZS", "option": "20年缴", "base": 20,
     "riders": [
       {"product": "FYWSH", "option": "一年期", "base": 100},
       {"product": "FZYJT", "option": "一年期", "base": 5}
     ]},
    {"insured": "林慧", "holder": "陈建国", "product": "KNDQ", "option": "20年缴", "base": 10},
    {"insured": "陈思远", "holder": "林慧", "product": "HGYN", "option": "10年缴", "base": 2}
  ]
}
JSON
"$build/src/ance-cli" --home "$home/data" --today 2026-12-15 load "$home/demo.json" >/dev/null
"$build/src/ance-cli" --home "$home/data" profile --name "赵雅琴" --agent-no "A7788" --licence "02000-33-0099" \
  --title "高级理财顾问" --cell "13900001111" >/dev/null
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1366x768x24" \
  "$build/src/ance" --home "$home/data" --today 2026-12-15 --screenshots "$out"
# The preview pages (table and chart), a chart read-out and the options window.
bash scripts/screenshots_preview.sh "$build" "$out/preview"
ls "$out"
