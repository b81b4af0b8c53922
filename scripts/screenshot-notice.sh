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
bash "$root/scripts/configure.sh" "$build" Ninja
cmake --build "$build" -j"$(nproc)" --target notice_picture product_skin >/dev/null

# shellcheck source=wine-env.sh
. "$root/scripts/wine-env.sh"
mkdir -p "$out"
wine_session "$build/screenshots"

# The notice goes by itself after ten seconds: the picture is taken before, once drawn.
shoot() {
  local lang=$1 seconds=$2 file=$3
  LANG=$lang wine "$build/bin/notice_picture.exe" "$seconds" 9 </dev/null >/dev/null 2>&1 &
  local pid=$!
  screen_settled "$file" 8
  wait "$pid" || true
  echo "$file"
}
shoot en_US.UTF-8 300 "$out/notice-en.png"
shoot zh_CN.UTF-8 60 "$out/notice-zh.png"
