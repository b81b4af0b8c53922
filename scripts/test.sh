#!/usr/bin/env bash
# Builds everything and runs the whole test suite under Wine on a virtual display.
#   scripts/test.sh [ctest arguments...]
# BUILD_DIR overrides ./build; TAMSEL_TARGETS="a b" builds only those targets.
# A new build folder is made with Unix Makefiles, the generator the README's build does not
# use, so that a dependency missing between targets fails here and not on someone's machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

bash "$root/scripts/setup.sh"
bash "$root/scripts/configure.sh" "$build" "Unix Makefiles"
if [ -n "${TAMSEL_TARGETS:-}" ]; then
  # shellcheck disable=SC2086
  cmake --build "$build" -j"$(nproc)" --target ${TAMSEL_TARGETS}
else
  cmake --build "$build" -j"$(nproc)"
fi

# shellcheck source=wine-env.sh
. "$root/scripts/wine-env.sh"
wine_session "$build"
wine_keep_desktop "$build/bin/desktop_keeper.exe"

status=0
ctest --test-dir "$build" --output-on-failure --timeout 600 -j"$(nproc)" "$@" || status=$?
exit $status
