#!/usr/bin/env bash
# Screenshots of the kid desktop at 1280x800 on a virtual display, in English and in
# Chinese (the UI language comes from LANG), with the use countdown running:
#   docs/desktop-en.png  docs/desktop-zh.png
# BUILD_DIR overrides ./build; OUT_DIR overrides docs/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
out=${OUT_DIR:-$root/docs}

bash "$root/scripts/setup.sh" >/dev/null
bash "$root/scripts/configure.sh" "$build" Ninja
cmake --build "$build" -j"$(nproc)" --target Tamsel DuiLib demo_browser >/dev/null

# A demo install: <demo>/Zelvo/Zelvo.exe (signed stand-in browser), <demo>/Zelvo/Tamsel/.
demo="$build/screenshot-demo"
app="$demo/Zelvo/Tamsel"
rm -rf "$demo"
mkdir -p "$app" "$out"
cp "$build/bin/Tamsel.exe" "$build/bin/DuiLib.dll" "$app/"
cp -r "$build/bin/skin" "$app/skin"
cp "$build/demo-browser/Zelvo.exe" "$demo/Zelvo/Zelvo.exe"

# shellcheck source=wine-env.sh
. "$root/scripts/wine-env.sh"
mkdir -p "$build/screenshots"
wine_env_init "$build/screenshots"
trap wine_env_stop EXIT
xvfb_start 1280x800x24
wine_prefix_ready

# Timing on with 45 minutes of use, so that the countdown shows; no password stored, so
# the default-password hint shows.
settings_dir="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Zelvo/User Data"
mkdir -p "$settings_dir"
printf '{"timeEnabled":true,"timeUse":45,"timeRest":10}' >"$settings_dir/Kid Settings"

win_app=$(winepath -w "$app")
shoot() {
  local lang=$1 file=$2
  ( cd "$app" && LANG=$lang wine "$win_app\\Tamsel.exe" </dev/null >/dev/null 2>&1 ) &
  local runner=$!
  sleep "${SHOT_SECONDS:-6}"
  xwd -root -silent | convert xwd:- "$file"
  # Ends Tamsel.exe (and with it the wine process above) in this prefix only.
  wine taskkill /f /im Tamsel.exe </dev/null >/dev/null 2>&1 || true
  wait "$runner" 2>/dev/null || true
  echo "$file"
}
shoot en_US.UTF-8 "$out/desktop-en.png"
shoot zh_CN.UTF-8 "$out/desktop-zh.png"
