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
mkdir -p "$build/screenshots"
wine_env_init "$build/screenshots"
trap wine_env_stop EXIT

win_app=""
settings_dir=""
# Timing on with 45 minutes of use, so that the countdown shows; no password stored, so
# the default-password hint shows. No use time at all: the rest begins after a second.
write_settings() {
  mkdir -p "$settings_dir"
  printf '%s' "$1" >"$settings_dir/Kid Settings"
}

shoot() {
  local lang=$1 file=$2 seconds=$3
  ( cd "$app" && LANG=$lang wine "$win_app\\Tamsel.exe" </dev/null >/dev/null 2>&1 ) &
  local runner=$!
  sleep "$seconds"
  xwd -root -silent | convert xwd:- "$file"
  # Ends Tamsel.exe (and with it the wine process above) in this prefix only.
  wine taskkill /f /im Tamsel.exe </dev/null >/dev/null 2>&1 || true
  wait "$runner" 2>/dev/null || true
  echo "$file"
}

for shot in $shots; do
  size=${shot%@*}
  dpi=${shot#*@}
  wine_env_stop
  xvfb_start "${size}x24"
  wine_prefix_ready
  wine_set_dpi "$dpi"
  win_app=$(winepath -w "$app")
  settings_dir="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Zelvo/User Data"
  # A large screen takes longer to draw the first time.
  seconds=${SHOT_SECONDS:-$(( ${size%x*} > 2000 ? 9 : 6 ))}
  write_settings '{"timeEnabled":true,"timeUse":45,"timeRest":10}'
  shoot en_US.UTF-8 "$out/desktop-$size-${dpi}dpi-en.png" "$seconds"
  shoot zh_CN.UTF-8 "$out/desktop-$size-${dpi}dpi-zh.png" "$seconds"
  if [ "$shot" = 1280x800@96 ]; then
    write_settings '{"timeEnabled":true,"timeUse":0,"timeRest":5}'
    shoot en_US.UTF-8 "$out/desktop-rest-en.png" "$seconds"
    shoot zh_CN.UTF-8 "$out/desktop-rest-zh.png" "$seconds"
  fi
done

# Two monitors: a real X server places them side by side (Xvfb cannot), and only 32-bit Wine
# sees both, so a 32-bit prefix of their own. The X root's corner that no monitor shows
# (below the smaller one) is drawn dark, as the edge of the picture.
if [ "${TWO_MONITORS:-1}" != 0 ]; then
  wine_env_stop
  mkdir -p "$build/screenshots-two-monitors"
  wine_env_init "$build/screenshots-two-monitors"
  export WINEARCH=win32
  xorg_two_monitors_start 1280x800 1024x768 LeftOf
  wine_prefix_ready
  win_app=$(winepath -w "$app")
  settings_dir="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Zelvo/User Data"
  for mode in use rest; do
    if [ "$mode" = use ]; then
      write_settings '{"timeEnabled":true,"timeUse":45,"timeRest":10}'
    else
      write_settings '{"timeEnabled":true,"timeUse":0,"timeRest":5}'
    fi
    file="$out/desktop-two-monitors-$mode.png"
    shoot en_US.UTF-8 "$file" "${SHOT_SECONDS:-6}" >/dev/null
    convert "$file" -fill '#202124' -draw 'rectangle 0,768 1023,799' "$file"
    echo "$file"
  done
fi
