#!/usr/bin/env bash
# Runs the kid desktop with its guardian, as a parent would see it, from a demo install:
#   <demo>/Zelvo/Zelvo.exe            a signed stand-in for the browser
#   <demo>/Zelvo/Tamsel/Tamsel.exe    with Warvel.exe, DuiLib.dll and skin/
# and a demo kid settings file (timing on, a short use time, a parental password).
# On the user's display when there is one; otherwise on a virtual display, with a
# screenshot whose path it prints.
#   DEMO_PASSWORD (default 2468), DEMO_USE_MINUTES (1), DEMO_REST_MINUTES (1), DEMO_LANG
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
password=${DEMO_PASSWORD:-2468}
use_minutes=${DEMO_USE_MINUTES:-1}
rest_minutes=${DEMO_REST_MINUTES:-1}

bash "$root/scripts/setup.sh" >/dev/null
bash "$root/scripts/configure.sh" "$build" Ninja
cmake --build "$build" -j"$(nproc)" --target Tamsel Warvel DuiLib demo_browser >/dev/null

demo="$build/demo"
app="$demo/Zelvo/Tamsel"
rm -rf "$demo"
mkdir -p "$app"
cp "$build/bin/Tamsel.exe" "$build/bin/Warvel.exe" "$build/bin/DuiLib.dll" "$app/"
cp -r "$build/bin/skin" "$app/skin"
cp "$build/demo-browser/Zelvo.exe" "$demo/Zelvo/Zelvo.exe"

# shellcheck source=wine-env.sh
. "$root/scripts/wine-env.sh"
headless=0
if [ -z "${DISPLAY:-}" ]; then
  headless=1
  wine_session "$build/demo-run"
else
  wine_session "$build/demo-run" -
fi

appdata="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local"
settings_dir="$appdata/Zelvo/User Data"
mkdir -p "$settings_dir"
digest=$(printf '%s' "$password" | md5sum | cut -d' ' -f1)
printf '{"mdPwd":"%s","timeEnabled":true,"timeUse":%s,"timeRest":%s}' \
  "$digest" "$use_minutes" "$rest_minutes" >"$settings_dir/Kid Settings"

cat <<MSG
Kid desktop demo
  install:   $app
  settings:  $settings_dir/Kid Settings
  use time:  $use_minutes min, rest time: $rest_minutes min
  parental password: $password   (type it in the box at the bottom and press Enter)
  the guardian's way out: Ctrl+Alt+K (shows the shell again and ends the kid desktop)
MSG

win_app=$(winepath -w "$app")
if [ "$headless" -eq 1 ]; then
  shot="$build/demo-screenshot.png"
  ( cd "$app" && LANG=${DEMO_LANG:-${LANG:-en_US.UTF-8}} wine "$win_app\\Tamsel.exe" --start=true \
      </dev/null >/dev/null 2>&1 ) &
  screen_settled "$shot"
  echo "No display here: ran on a virtual display; screenshot: $shot"
else
  cd "$app"
  LANG=${DEMO_LANG:-${LANG:-en_US.UTF-8}} wine "$win_app\\Tamsel.exe" --start=true </dev/null >/dev/null 2>&1 || true
  echo "Tamsel has ended."
fi
