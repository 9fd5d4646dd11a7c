#!/usr/bin/env bash
# Configures ./build (RelWithDebInfo, with ccache when the machine has one) and builds everything.
# Extra arguments are CMake options for the configuration (scripts/test.sh adds
# -DCMAKE_COMPILE_WARNING_AS_ERROR=ON); options set once stay in the build folder's cache.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
# A compiler cache, when the machine has one, makes rebuilds of a fresh clone quick.
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
cmake --build build -j"$(nproc)"
