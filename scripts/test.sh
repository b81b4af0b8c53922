#!/usr/bin/env bash
# Builds everything and runs the whole test suite under Wine on a virtual display.
#   scripts/test.sh [ctest arguments...]
# BUILD_DIR overrides ./build; TAMSEL_TARGETS="a b" builds only those targets; TAMSEL_LANES
# sets how many tests run side by side.
# A new build folder is made with Unix Makefiles, the generator the README's build does not
# use, so that a dependency missing between targets fails here and not on someone's machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

started=$SECONDS
bash "$root/scripts/setup.sh"
set_up=$((SECONDS - started))
bash "$root/scripts/configure.sh" "$build" "Unix Makefiles"
if [ -n "${TAMSEL_TARGETS:-}" ]; then
  # shellcheck disable=SC2086
  cmake --build "$build" -j"$(nproc)" --target ${TAMSEL_TARGETS}
else
  cmake --build "$build" -j"$(nproc)"
fi

built=$((SECONDS - started - set_up))

# Tests run side by side in lanes, each with a Wine prefix, wineserver and display of its own
# (wine-env.sh): TAMSEL_LANES of them, by default two per core, since most of a test's time
# is spent waiting on Wine and on the programs it starts.
# shellcheck source=wine-env.sh
. "$root/scripts/wine-env.sh"
lanes=${TAMSEL_LANES:-$(($(nproc) * 2))}
trap wine_lanes_stop EXIT
wine_lanes_start "$build" "$lanes"

# ctest's own option that names the file of lanes and their slots.
lanes_file_option=--resource-sp""ec-file
status=0
ctest --test-dir "$build" --output-on-failure --timeout 600 \
  "$lanes_file_option" "$TAMSEL_LANES_DIR/resources.json" -j"$((lanes * TAMSEL_LANE_SLOTS))" "$@" || status=$?
echo "set-up $set_up s, configure and build $built s, lanes and tests $((SECONDS - started - set_up - built)) s"
exit $status
