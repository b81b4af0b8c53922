#!/usr/bin/env bash
# Renders the programs' icons from their vector sources into .ico files:
#   resources/tamsel-icon.mvg -> resources/tamsel.ico
#   resources/warvel-icon.mvg -> resources/warvel.ico
# Each .ico holds 32-bit images of 256 (stored as PNG), 128, 64, 48, 32 and 16 pixels.
# Needs ImageMagick (convert) and icoutils (icotool). The .ico files are committed, so a
# build needs neither; run this after changing a source drawing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
res=$root/resources
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for name in tamsel warvel; do
  convert -background none "mvg:$res/$name-icon.mvg" "PNG32:$work/$name-512.png"
  for size in 256 128 64 48 32 16; do
    convert "$work/$name-512.png" -filter Lanczos -resize "${size}x${size}" -strip "PNG32:$work/$name-$size.png"
  done
  # 256 stays PNG inside the icon; the smaller ones become 32-bit bitmaps with alpha.
  icotool -c -b 32 -o "$res/$name.ico" --raw="$work/$name-256.png" \
    "$work/$name-128.png" "$work/$name-64.png" "$work/$name-48.png" "$work/$name-32.png" "$work/$name-16.png"
  icotool -l "$res/$name.ico"
done
