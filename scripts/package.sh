#!/usr/bin/env bash
# Builds the Debian package build-pkg/ance_<version>_amd64.deb with CMake's CPack DEB
# generator: a Release build of the programs alone (no tests) in build-pkg/, stripped, with
# Depends computed by dpkg-shlibdeps and manual pages written by help2man.
# Usage: scripts/package.sh [--build-dir DIR] [--out DIR]
#   --build-dir DIR  package an existing build folder instead of building build-pkg/ (the
#                    package test packages the test build this way; it is not reconfigured)
#   --out DIR        where the .deb goes (default build-pkg)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-pkg
out=build-pkg
reuse=0
while (($#)); do
  case "$1" in
    --build-dir) build="$2"; reuse=1; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    *) echo "未知参数：$1" >&2; exit 2 ;;
  esac
done
for tool in help2man dpkg-shlibdeps cpack; do
  command -v "$tool" >/dev/null || { echo "缺少 $tool：请先运行 bash scripts/deps.sh" >&2; exit 1; }
done
if ((reuse)); then
  cmake --build "$build" --target ance ance-cli ance-bookgen ance_packaging_files
else
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Debian's hardening flags (fortified calls, stack protector, read-only relocations), without
  # its -g: the binaries are stripped anyway.
  cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS | sed 's/\(^\| \)-g\( \|$\)/ /')"
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DANCE_BUILD_TESTS=OFF "${launcher[@]}" \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS) -Wl,-z,now" >/dev/null
  cmake --build "$build" -j"$(nproc)"
fi
# help2man found at configure time writes the manual pages; a build folder configured before
# help2man was installed has none and must be configured again.
for page in ance ance-cli ance-bookgen; do
  [[ -f "$build/packaging/man/$page.1.gz" ]] || { echo "没有手册页 $page.1：请重新配置 $build（需要 help2man）" >&2; exit 1; }
done
mkdir -p "$out"
out="$(cd "$out" && pwd)"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out/cpack" >/dev/null
mv "$out"/cpack/ance_*_amd64.deb "$out/"
rm -rf "$out/cpack"
ls "$out"/ance_*_amd64.deb
