#!/usr/bin/env bash
# Runs dpi_test.exe at 96, 120, 144 and 192 DPI, and at 144 DPI the typed-password run of
# Tamsel.exe and the places of its controls as a screen reader reads them, in a Wine prefix
# of its own (BUILD/dpi/wineprefix, made on the first run) with its own wineserver and Xvfb
# display: changing LogPixels restarts the wineserver, which the
# suite's other tests must not see. Everything started here is stopped at the end.
#   run-dpi-tests.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
root=$2
bin="$build/bin"

# shellcheck source=../../scripts/wine-env.sh
. "$root/scripts/wine-env.sh"
log=$(mktemp)
wine_session "$build/dpi"
trap 'wine_env_stop; rm -f "$log"' EXIT

failed=0
# Output goes to a file: a Wine daemon that a program starts must not hold ctest's pipe.
run() {
  local status=0
  wine "$@" </dev/null >"$log" 2>&1 || status=$?
  tr -d '\r' <"$log"
  return $status
}

for dpi in 96 120 144 192; do
  echo "=== $dpi DPI"
  wine_set_dpi "$dpi"
  wine_keep_desktop "$bin/desktop_keeper.exe"
  TAMSEL_EXPECTED_DPI=$dpi run "$bin/dpi_test.exe" || failed=1
  if [ "$dpi" = 144 ]; then
    run "$bin/tamsel_exe_test.exe" \
      --gtest_filter='TamselExeTest.TheTypedDefaultPasswordEndsTheDesktopAndTheGuardianNotTheBrowser' || failed=1
    run "$bin/tamsel_accessibility_test.exe" \
      --gtest_filter='AccessibilityTest.UseModeShowsTheButtonsByNameInTheUiLanguageInsideTheWindow' || failed=1
  fi
done
echo "=== $([ $failed = 0 ] && echo passed || echo FAILED)"
exit $failed
