#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need (as root).
# Only packages that are missing are installed.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-translations-l10n libsqlite3-dev libzip-dev libpugixml-dev
  libsodium-dev libcurl4-openssl-dev python3-openpyxl libreoffice-calc-nogui
  libgtest-dev libgmock-dev
  fonts-noto-cjk fonts-arphic-ukai fonts-arphic-uming xvfb xauth
  python3 python3-docx poppler-utils libreoffice-writer-nogui libreoffice-impress-nogui
  chromium nodejs
  strace
  dpkg-dev help2man lintian desktop-file-utils appstream
)
# npm comes with Debian's package, or already with a Node.js installed from elsewhere.
command -v npm >/dev/null 2>&1 || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
