#!/bin/sh
# Builds scripts/make_cover.cpp and redraws the shipped cover picture
# (data/home/BackGround/温馨家园.jpg). The picture is committed.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++20 -fPIC -O1 -o "$tmp/make_cover" "$root/scripts/make_cover.cpp" $(pkg-config --cflags --libs Qt6Gui)
mkdir -p "$root/data/home/BackGround"
QT_QPA_PLATFORM=offscreen "$tmp/make_cover" "$root/data/home/BackGround/温馨家园.jpg"
