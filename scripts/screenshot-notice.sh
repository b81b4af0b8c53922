#!/usr/bin/env bash
# Pictures of the rest notice over a stand-in browser window at 1280x800 on a virtual
# display: English five minutes before a rest, Chinese one minute before (the UI language
# comes from LANG). Drawn by the product's notice code and skin (pictures/notice_picture.cpp).
#   docs/notice-en.png  docs/notice-zh.png
# BUILD_DIR overrides ./build; OUT_DIR overrides docs/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
out=${OUT_DIR:-$root/docs}

bash "$root/scripts/setup.sh" >/dev/null
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j"$(nproc)" --target notice_picture product_skin >/dev/null

# shellcheck source=wine-env.sh
. "$root/scripts/wine-env.sh"
mkdir -p "$build/screenshots" "$out"
wine_env_init "$build/screenshots"
trap wine_env_stop EXIT
xvfb_start 1280x800x24
wine_prefix_ready

shoot() {
  local lang=$1 seconds=$2 file=$3
  LANG=$lang wine "$build/bin/notice_picture.exe" "$seconds" 6 </dev/null >/dev/null 2>&1 &
  local pid=$!
  sleep 4
  xwd -root -silent | convert xwd:- "$file"
  wait "$pid" || true
  echo "$file"
}
shoot en_US.UTF-8 300 "$out/notice-en.png"
shoot zh_CN.UTF-8 60 "$out/notice-zh.png"
