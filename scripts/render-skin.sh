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
wine_env_init "$build"
trap wine_env_stop EXIT
xvfb_start 1280x800x24
wine_prefix_ready

mkdir -p "$root/docs"
for mode in use rest; do
  wine "$build/bin/render_skin.exe" "$mode" 6 ${RENDER_LANGUAGE:-} </dev/null >/dev/null 2>&1 &
  pid=$!
  sleep 4
  name=skin-$mode${RENDER_LANGUAGE:+-$RENDER_LANGUAGE}.png
  xwd -root -silent | convert xwd:- "$root/docs/$name"
  wait "$pid" || true
  echo "wrote docs/$name"
done
