#!/usr/bin/env bash
# The CPU a rest costs the kid desktop: Tamsel.exe alone in a rest for BENCH_IDLE_SECONDS on
# one 1280x800 monitor (Xvfb), then with a 1024x768 monitor left of it (Xorg with the dummy
# driver, as the two-monitor tests), in a 32-bit prefix of its own (32-bit Wine sees two
# monitors only there). Prints the figures as "key value" lines and adds them to RESULTS.
#   scripts/bench-rest.sh [RESULTS]
# BUILD_DIR (default ./build-bench, built here in Release if need be), TAMSEL_DIR (the folder
# Tamsel.exe runs from, default BUILD_DIR/bin), BENCH_IDLE_SECONDS (default 60).
# scripts/bench.sh runs it; alone it measures just this.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
seconds=${BENCH_IDLE_SECONDS:-60}
results=${1:-/dev/null}
primary=1280x800
second=1024x768

bash "$root/scripts/setup.sh" >/dev/null
bash "$root/scripts/configure.sh" "$build" Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$(nproc)" --target Tamsel DuiLib product_skin bench_driver >/dev/null
bin=$build/bin
program_dir=${TAMSEL_DIR:-$bin}

# shellcheck source=wine-env.sh
. "$root/scripts/wine-env.sh"
# shellcheck source=bench-processes.sh
. "$root/scripts/bench-processes.sh"
export WINEARCH=win32

# rest_cpu KEY: Tamsel started into a rest (no use time), its CPU time and context switches
# over the measured seconds once the rest is drawn, then ended.
rest_cpu() {
  local key=$1 pid c0 s0 c1 s1
  wine "$bin/bench_driver.exe" settings rest </dev/null >/dev/null 2>&1
  (cd "$program_dir" && wine ./Tamsel.exe </dev/null >/dev/null 2>&1 &)
  pid=$(wait_pid Tamsel.exe)
  if [ -z "$pid" ]; then
    echo "rest $key: Tamsel.exe did not start" >&2
    return 0
  fi
  # The rest begins at the first tick, a second after the start: its first paint of every
  # monitor is over before the memory settles.
  wait_memory_settled "$pid"
  read -r c0 s0 < <(proc_sample "$pid")
  sleep "$seconds"
  read -r c1 s1 < <(proc_sample "$pid")
  wine "$bin/bench_driver.exe" close "Zelvo/TamselDesktop" </dev/null >/dev/null 2>&1 || true
  awk -v key="$key" -v c="$((c1 - c0))" -v s="$((s1 - s0))" 'BEGIN {
    printf "rest.%s.cpu_ms %.1f\n", key, c / 1000
    printf "rest.%s.wakeups %d\n", key, s
  }' | tee -a "$results"
}

printf 'rest.primary %s\nrest.second %s\n' "$primary" "$second" | tee -a "$results"

echo "rest: ${seconds} s on one $primary monitor" >&2
wine_session "$build/two-monitors" "${primary}x24"
rest_cpu one
wine_env_stop

echo "rest: ${seconds} s on a $primary monitor with a $second monitor left of it" >&2
wine_session "$build/two-monitors" "two:$primary:$second:LeftOf"
rest_cpu two
wine_env_stop
