#!/bin/sh
# Redraws the program icon's PNG sizes (data/icons/ance-<N>.png, installed into the hicolor
# theme) from its scalable source data/icons/ance.svg with rsvg-convert (librsvg2-bin).
# The pictures are committed.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
for size in 48 128 256; do
  rsvg-convert -w "$size" -h "$size" -o "$root/data/icons/ance-$size.png" "$root/data/icons/ance.svg"
done
