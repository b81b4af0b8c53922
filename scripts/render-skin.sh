#!/usr/bin/env bash
# Renders the product skin in a 1280x800 window under Xvfb and writes the screenshots
#   docs/skin-use.png (use countdown running) and docs/skin-rest.png (during a rest).
# BUILD_DIR overrides ./build; RENDER_LANGUAGE=en renders the English captions into
# docs/skin-use-en.png and docs/skin-rest-en.png instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

bash "$root/scripts/setup.sh"
bash "$root/scripts/configure.sh" "$build" Ninja
cmake --build "$build" --target render_skin product_skin

# shellcheck source=wine-env.sh
. "$root/scripts/wine-env.sh"
wine_session "$build"

mkdir -p "$root/docs"
for mode in use rest; do
  wine "$build/bin/render_skin.exe" "$mode" 60 ${RENDER_LANGUAGE:-} </dev/null >/dev/null 2>&1 &
  pid=$!
  name=skin-$mode${RENDER_LANGUAGE:+-$RENDER_LANGUAGE}.png
  screen_settled "$root/docs/$name"
  # Ends render_skin.exe (and with it the wine process above) in this prefix only.
  wine taskkill /f /im render_skin.exe </dev/null >/dev/null 2>&1 || true
  wait "$pid" || true
  echo "wrote docs/$name"
done
