#!/usr/bin/env bash
# Draws the skin's pictures with ImageMagick into skin/images (run once; the PNGs are committed).
set -euo pipefail
out=$(cd "$(dirname "$0")/.." && pwd)/skin/images
mkdir -p "$out"
cd "$out"

cloud() {  # x y scale: a cloud of overlapping circles
  local x=$1 y=$2 s=$3
  echo "circle $x,$y $((x + 38 * s / 10)),$y circle $((x + 45 * s / 10)),$((y - 22 * s / 10)) $((x + 95 * s / 10)),$((y - 22 * s / 10)) circle $((x + 95 * s / 10)),$y $((x + 133 * s / 10)),$y roundrectangle $((x - 30 * s / 10)),$y $((x + 125 * s / 10)),$((y + 38 * s / 10)) $((19 * s / 10)),$((19 * s / 10))"
}

# Day: sky, sun, clouds and two rows of hills with a few flowers.
convert -size 1600x1000 gradient:'#63BDF2'-'#E6F7FF' \
  \( -size 1600x1000 xc:none -fill '#FFF59D80' -draw 'circle 1450,260 1450,420' -blur 0x30 \) -composite \
  -fill '#FFEB3B' -stroke '#FFD54F' -strokewidth 8 -draw 'circle 1450,260 1450,345' -stroke none \
  -fill '#FFFFFF' -draw "$(cloud 180 210 12)" -draw "$(cloud 620 130 8)" -draw "$(cloud 1270 330 8)" \
  -fill '#F2FAFF' -draw "$(cloud 1380 600 6)" -draw "$(cloud 90 520 6)" \
  -fill '#9CCC65' -draw 'ellipse 300,1080 700,260 0,360' -draw 'ellipse 1350,1100 750,300 0,360' \
  -fill '#7CB342' -draw 'ellipse 800,1150 900,260 0,360' \
  -fill '#F06292' -draw 'circle 230,900 241,900' -draw 'circle 420,940 430,940' -draw 'circle 1280,905 1291,905' \
  -fill '#FFEE58' -draw 'circle 600,960 610,960' -draw 'circle 1100,950 1111,950' -draw 'circle 1480,930 1490,930' \
  -fill '#FFFFFF' -draw 'circle 330,960 338,960' -draw 'circle 960,975 968,975' \
  PNG24:background.png

# Night: deep blue sky, a moon and stars, for the rest.
convert -size 1600x1000 gradient:'#1A237E'-'#4A148C' \
  \( -size 1600x1000 xc:none -fill '#FFF8E140' -draw 'circle 1300,200 1300,330' -blur 0x25 \) -composite \
  \( -size 1600x1000 xc:none -fill '#FFF8E1' -draw 'circle 1300,200 1300,280' \
     \( -size 1600x1000 xc:none -fill black -draw 'circle 1340,170 1340,245' \) -compose DstOut -composite \) \
  -compose Over -composite \
  -fill '#FFFFFFCC' \
  -draw 'circle 120,90 123,90' -draw 'circle 300,220 302,220' -draw 'circle 520,80 524,80' \
  -draw 'circle 760,180 762,180' -draw 'circle 980,70 983,70' -draw 'circle 1120,300 1122,300' \
  -draw 'circle 1500,420 1503,420' -draw 'circle 200,420 202,420' -draw 'circle 640,330 642,330' \
  -draw 'circle 1450,80 1452,80' -draw 'circle 860,420 862,420' -draw 'circle 80,700 83,700' \
  -draw 'circle 1540,760 1542,760' -draw 'circle 400,620 402,620' -draw 'circle 1200,650 1203,650' \
  -fill '#311B92' -draw 'ellipse 400,1100 800,220 0,360' -draw 'ellipse 1300,1120 700,240 0,360' \
  PNG24:night.png

# Globe for the first browser button.
convert -size 112x112 xc:none \
  -fill '#4FC3F7' -stroke '#FFFFFF' -strokewidth 6 -draw 'circle 56,56 56,6' \
  -fill none -stroke '#FFFFFF' -strokewidth 4 \
  -draw 'ellipse 56,56 22,50 0,360' -draw 'line 6,56 106,56' \
  -draw 'line 14,32 98,32' -draw 'line 14,80 98,80' -draw 'line 56,6 56,106' \
  PNG32:globe.png

# Rocket for the second.
convert -size 112x112 xc:none -stroke '#FFFFFF' -strokewidth 4 \
  -fill '#EF5350' -draw 'polygon 30,72 16,96 44,86' -draw 'polygon 82,72 96,96 68,86' \
  -fill '#FAFAFA' -draw 'path "M56,6 C84,30 84,70 74,92 L38,92 C28,70 28,30 56,6 Z"' \
  -fill '#42A5F5' -draw 'circle 56,46 56,58' \
  -fill '#FFB300' -stroke none -draw 'polygon 44,94 56,110 68,94' \
  PNG32:rocket.png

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
