#!/usr/bin/env bash
# Screenshots of the running kid desktop on virtual displays of several sizes and DPIs, in
# English and in Chinese (the UI language comes from LANG), with the use countdown running:
#   docs/desktop-<width>x<height>-<dpi>dpi-<en|zh>.png
# for 800x600 @ 96, 1280x800 @ 96, 2560x1080 @ 96, 1920x1080 @ 144 and 3840x2160 @ 192 DPI,
# and a rest at 1280x800 @ 96: docs/desktop-rest-<en|zh>.png. Then two monitors, a 1024x768
# one left of a 1280x800 primary, in use and in a rest: docs/desktop-two-monitors-<use|rest>.png
# (TWO_MONITORS=0 leaves them out).
# The screenshots use a Wine prefix of their own (build/screenshots/wineprefix), whose DPI
# they change; the test prefix is never touched.
# BUILD_DIR overrides ./build; OUT_DIR overrides docs/; SHOTS="1280x800@96 ..." picks screens.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
out=${OUT_DIR:-$root/docs}
shots=${SHOTS:-800x600@96 1280x800@96 2560x1080@96 1920x1080@144 3840x2160@192}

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
# Our prefix before anything is stopped: each screen size starts a session of its own.
wine_env_init "$build/screenshots"

win_app=""
settings_dir=""
# Timing on with 45 minutes of use, so that the countdown shows; no password stored, so
# the default-password hint shows. No use time at all: the rest begins after a second.
write_settings() {
  mkdir -p "$settings_dir"
  printf '%s' "$1" >"$settings_dir/Kid Settings"
}

# shoot LANG FILE [UNLIKE]: the picture once the countdown has ticked (its label says "00:00"
# until the first tick of its period); with UNLIKE, of the first screen that no longer looks
# like that picture at all (the use time shown before a rest begins), once the rest has ticked.
shoot() {
  local lang=$1 file=$2 unlike=${3:-}
  ( cd "$app" && LANG=$lang wine "$win_app\\Tamsel.exe" </dev/null >/dev/null 2>&1 ) &
  local runner=$!
  local first
  first=$(mktemp --suffix=.png)
  if [ -n "$unlike" ]; then
    screen_settled "$first" 60 "$unlike" $(( ${size%x*} * ${size#*x} / 10 ))
  else
    screen_settled "$first" 60
  fi
  screen_settled "$file" 60 "$first"
  rm -f "$first"
  # Ends Tamsel.exe (and with it the wine process above) in this prefix only.
  wine taskkill /f /im Tamsel.exe </dev/null >/dev/null 2>&1 || true
  wait "$runner" 2>/dev/null || true
  echo "$file"
}

for shot in $shots; do
  size=${shot%@*}
  dpi=${shot#*@}
  wine_env_stop
  wine_session "$build/screenshots" "${size}x24"
  wine_set_dpi "$dpi"
  win_app=$(winepath -w "$app")
  settings_dir="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Zelvo/User Data"
  write_settings '{"timeEnabled":true,"timeUse":45,"timeRest":10}'
  shoot en_US.UTF-8 "$out/desktop-$size-${dpi}dpi-en.png"
  shoot zh_CN.UTF-8 "$out/desktop-$size-${dpi}dpi-zh.png"
  if [ "$shot" = 1280x800@96 ]; then
    write_settings '{"timeEnabled":true,"timeUse":0,"timeRest":5}'
    shoot en_US.UTF-8 "$out/desktop-rest-en.png" "$out/desktop-$size-${dpi}dpi-en.png"
    shoot zh_CN.UTF-8 "$out/desktop-rest-zh.png" "$out/desktop-$size-${dpi}dpi-zh.png"
  fi
done

# Two monitors: a real X server places them side by side (Xvfb cannot), and only 32-bit Wine
# sees both, so a 32-bit prefix of their own. The X root's corner that no monitor shows
# (below the smaller one) is drawn dark, as the edge of the picture.
if [ "${TWO_MONITORS:-1}" != 0 ]; then
  wine_env_stop
  export WINEARCH=win32
  wine_session "$build/screenshots-two-monitors" two:1280x800:1024x768:LeftOf
  size=2304x800  # the X root, both monitors side by side
  win_app=$(winepath -w "$app")
  settings_dir="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Zelvo/User Data"
  use="$out/desktop-two-monitors-use.png"
  write_settings '{"timeEnabled":true,"timeUse":45,"timeRest":10}'
  shoot en_US.UTF-8 "$use" >/dev/null
  write_settings '{"timeEnabled":true,"timeUse":0,"timeRest":5}'
  shoot en_US.UTF-8 "$out/desktop-two-monitors-rest.png" "$use" >/dev/null
  for file in "$use" "$out/desktop-two-monitors-rest.png"; do
    convert "$file" -fill '#202124' -draw 'rectangle 0,768 1023,799' "$file"
    echo "$file"
  done
fi
