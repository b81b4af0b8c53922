#!/usr/bin/env bash
# Cost of the guardian's keyboard hook decision per key event, against an empty hook
# procedure measured in the same run, under Wine on a virtual display.
#   scripts/bench-hook.sh [milliseconds per direct round] [rounds] [SendInput events per round]
# BUILD_DIR overrides ./build. It injects keys into the Wine session of that build folder:
# do not run it beside that folder's tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

bash "$root/scripts/setup.sh"
bash "$root/scripts/configure.sh" "$build" Ninja
cmake --build "$build" --target hook_bench

# shellcheck source=wine-env.sh
. "$root/scripts/wine-env.sh"
wine_session "$build"

# Through a file: Wine's daemons must not hold our output pipe.
out=$(mktemp)
status=0
wine "$build/bin/hook_bench.exe" "$@" </dev/null >"$out" 2>&1 || status=$?
cat "$out"
rm -f "$out"
exit $status
