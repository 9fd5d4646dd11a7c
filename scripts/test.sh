#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings treated as errors, and runs every
# test with CTest (the package test included).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DANCE_BUILD_TESTS=ON
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
