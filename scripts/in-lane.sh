#!/usr/bin/env bash
# Runs a test command in its lane (scripts/wine-env.sh, wine_lanes_start): the lane that
# ctest gave the test (CTEST_RESOURCE_GROUP_0_LANE, "id:N,slots:S"), or lane 0 when it gave
# none (the listing of a test program's tests). WINEPREFIX and DISPLAY are the lane's, and a
# program of the build's bin/ runs as lanes/N/bin/..., so that what a test puts beside bin/
# (the browser ..\Zelvo.exe) is its lane's own. Without lanes (TAMSEL_LANES_DIR unset) the
# command runs as it is.
#   in-lane.sh COMMAND [ARGS...]
set -euo pipefail
if [ -n "${TAMSEL_LANES_DIR:-}" ]; then
  lane=0
  if [ -n "${CTEST_RESOURCE_GROUP_0_LANE:-}" ]; then
    lane=${CTEST_RESOURCE_GROUP_0_LANE#id:}
    lane=${lane%%,*}
  fi
  dir="$TAMSEL_LANES_DIR/$lane"
  # shellcheck disable=SC1091
  . "$dir/env"
  bin=$(cd "$dir/bin" && pwd -P)
  args=()
  for arg in "$@"; do
    case $arg in
      "$bin"/*) arg="$dir/bin/${arg#"$bin"/}" ;;
    esac
    args+=("$arg")
  done
  set -- "${args[@]}"
fi
exec "$@"
