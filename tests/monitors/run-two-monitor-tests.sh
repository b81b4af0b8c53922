#!/usr/bin/env bash
# Runs two_monitor_test.exe with the second monitor (1024x768) left of, above and right of a
# 1280x800 primary, each on an Xorg display of its own, in a 32-bit Wine prefix of its own
# (BUILD/two-monitors/wineprefix, made on the first run): 64-bit Wine's explorer sees one
# monitor there. First the picture of a lone 1280x800 monitor on Xvfb, which the primary
# must show as well. Everything started here is stopped at the end.
#   run-two-monitor-tests.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
root=$2
bin="$build/bin"
primary=1280x800
second=1024x768

# shellcheck source=../../scripts/wine-env.sh
. "$root/scripts/wine-env.sh"
export WINEARCH=win32
lone="$build/two-monitors/lone-$primary.bin"
mkdir -p "$build/two-monitors"
rm -f "$lone" "$lone.two"
export TAMSEL_LONE_PICTURE
TAMSEL_LONE_PICTURE=$(printf 'Z:%s' "$lone" | tr / '\\')
export TAMSEL_PRIMARY_SIZE=$primary

failed=0

# Each display with a wineserver of its own: Wine's desktop process belongs to one display.
echo "=== a lone $primary monitor"
wine_session "$build/two-monitors" "${primary}x24"
wine_keep_desktop "$bin/desktop_keeper.exe"
wine_run_logged "$bin/two_monitor_test.exe" --gtest_filter='LoneMonitor.*' || failed=1
wine_env_stop

for where in LeftOf Above RightOf; do
  echo "=== the second monitor $where the primary"
  wine_session "$build/two-monitors" "two:$primary:$second:$where"
  wine_keep_desktop "$bin/desktop_keeper.exe"
  TAMSEL_SECOND_MONITOR="$where $second" wine_run_logged "$bin/two_monitor_test.exe" --gtest_filter='TwoMonitorTest.*' || failed=1
  wine_env_stop
done
echo "=== $([ $failed = 0 ] && echo passed || echo FAILED)"
exit $failed
