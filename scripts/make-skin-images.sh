#!/usr/bin/env bash
# Draws the rest notice's picture with ImageMagick into skin/images (run once; the PNG is
# committed). The desktop's own pictures are vector drawings, written by hand: images/*.xml.
set -euo pipefail
out=$(cd "$(dirname "$0")/.." && pwd)/skin/images
mkdir -p "$out"
cd "$out"

# Moon badge of the rest notice ("n minutes left"), drawn at twice its size in the skin.
convert -size 168x168 radial-gradient:'#7986CB'-'#283593' -alpha set \
  \( -size 168x168 xc:none -fill white -draw 'circle 84,84 84,4' \) -compose DstIn -composite -compose Over \
  -fill none -stroke '#FFFFFF' -strokewidth 7 -draw 'circle 84,84 84,7' -stroke none \
  \( -size 168x168 xc:none -fill '#FFE082' -draw 'circle 76,90 76,42' \
     \( -size 168x168 xc:none -fill black -draw 'circle 100,72 100,30' \) -compose DstOut -composite \) \
  -compose Over -composite \
  -fill '#FFF8E1' -draw 'polygon 120,44 124,57 137,61 124,65 120,78 116,65 103,61 116,57' \
  -draw 'polygon 134,96 136,102 142,104 136,106 134,112 132,106 126,104 132,102' \
  PNG32:notice-moon.png
