#!/usr/bin/env bash
# Pictures of the kid desktop in high contrast ("High Contrast Black" colours) at 1280x800
# on a virtual display, English: in use with the keyboard focus on a browser button, and
# during a rest. Drawn by the product's frame and skin (pictures/high_contrast_picture.cpp).
#   docs/desktop-high-contrast-en.png  docs/desktop-high-contrast-rest-en.png
# BUILD_DIR overrides ./build; OUT_DIR overrides docs/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
out=${OUT_DIR:-$root/docs}

bash "$root/scripts/setup.sh" >/dev/null
bash "$root/scripts/configure.sh" "$build" Ninja
cmake --build "$build" -j"$(nproc)" --target high_contrast_picture product_skin >/dev/null

# shellcheck source=wine-env.sh
. "$root/scripts/wine-env.sh"
mkdir -p "$out"
wine_session "$build/screenshots"

settings_dir="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Zelvo/User Data"
mkdir -p "$settings_dir"

# shoot SETTINGS FILE [UNLIKE]: the picture once the countdown has ticked; with UNLIKE, of
# the first screen that no longer looks like that picture at all (the use time shown before
# a rest begins).
shoot() {
  local settings=$1 file=$2 unlike=${3:-}
  printf '%s' "$settings" >"$settings_dir/Kid Settings"
  LANG=en_US.UTF-8 wine "$build/bin/high_contrast_picture.exe" 60 </dev/null >/dev/null 2>&1 &
  local pid=$!
  local first
  first=$(mktemp --suffix=.png)
  if [ -n "$unlike" ]; then
    screen_settled "$first" 60 "$unlike" $((1280 * 800 / 50))
  else
    screen_settled "$first" 60
  fi
  # The countdown's first tick: its label says "00:00" before.
  screen_settled "$file" 60 "$first"
  rm -f "$first"
  # Ends the picture program (and with it the wine process above) in this prefix only.
  wine taskkill /f /im high_contrast_picture.exe </dev/null >/dev/null 2>&1 || true
  wait "$pid" || true
  echo "$file"
}
shoot '{"timeEnabled": true, "timeUse": 30, "timeRest": 10}' "$out/desktop-high-contrast-en.png"
shoot '{"timeEnabled": true, "timeUse": 0, "timeRest": 10}' "$out/desktop-high-contrast-rest-en.png" "$out/desktop-high-contrast-en.png"
rm -f "$settings_dir/Kid Settings"
