#!/bin/sh
# Builds scripts/make_skin.cpp and redraws the shipped skins (data/home/Skin) and the program
# icon (data/icon.png). Run from anywhere; the pictures are committed.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++20 -fPIC -O1 -o "$tmp/make_skin" "$root/scripts/make_skin.cpp" $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$tmp/make_skin" "$root/data/home/Skin" "$root/data/icon.png"
