#!/usr/bin/env bash
# Installs what is missing, builds, and starts the desktop program with its built-in data.
# Extra arguments go to the program (for example --home DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display found: starting the program on a virtual display (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1366x768x24" ./build/src/ance "$@"
fi
exec ./build/src/ance "$@"
