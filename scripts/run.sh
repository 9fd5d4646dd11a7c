#!/usr/bin/env bash
# Installs what is missing, builds the desktop program alone (not the tests; Release, with
# ccache when present) and starts it with its built-in data.
# Extra arguments go to the program (for example --home DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# A build folder made by an earlier run or test keeps its configuration (reconfiguring with
# other options would rebuild everything).
if [[ ! -f build/CMakeCache.txt ]]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
fi
cmake --build build --target ance -j"$(nproc)"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display found: starting the program on a virtual display (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1366x768x24" ./build/src/ance "$@"
fi
exec ./build/src/ance "$@"
