#!/usr/bin/env bash
# Builds the programs in Release and measures them under Wine against a floor program of
# the bench, keeps the figures in BUILD_DIR/bench-results/, and has scripts/bench-table.sh
# print the table and write it to docs/bench.md.
#   scripts/bench.sh
# BUILD_DIR (default ./build-bench), BENCH_RUNS (start-ups per program, default 15, for the
# start to visible and to fully drawn; also on the 3840x2160 screen at 192 DPI),
# BENCH_IDLE_SECONDS (length of each idle measurement and of each rest, default 60),
# BENCH_OUTPUT (default docs/bench.md; "-" writes no file). Unless BENCH_OUTPUT is "-", the
# README's table under "## Benchmarks" is replaced by the same table.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
runs=${BENCH_RUNS:-15}
idle_seconds=${BENCH_IDLE_SECONDS:-60}
output=${BENCH_OUTPUT:-$root/docs/bench.md}

bash "$root/scripts/setup.sh" >/dev/null
bash "$root/scripts/configure.sh" "$build" Ninja -DCMAKE_BUILD_TYPE=Release

# Build what exists of the programs and the benchmarks.
available=$(cmake --build "$build" --target help | sed -n 's/^\([A-Za-z_]*\): .*/\1/p')
has_target() { grep -qx "$1" <<<"$available"; }
cmake --build "$build" -j"$(nproc)" --target bench_floor bench_driver >/dev/null
for t in DuiLib Tamsel Warvel bench_inproc hook_bench settings_bench; do
  if has_target "$t" && ! cmake --build "$build" -j"$(nproc)" --target "$t" >"$build/bench-build-$t.log" 2>&1; then
    echo "bench: $t does not build (see $build/bench-build-$t.log); measuring without it" >&2
  fi
done
bin=$build/bin

work=$(mktemp -d)
log=$work/bench.log
# What the table is written from (scripts/bench-table.sh): the figures as "key value" lines,
# the UI thread's most frequent messages, the install folder's files, and how it was measured.
kept=$build/bench-results
rm -rf "$kept"
mkdir -p "$kept"
results=$kept/results
: >"$results"

# shellcheck source=wine-env.sh
. "$root/scripts/wine-env.sh"
# shellcheck source=bench-processes.sh
. "$root/scripts/bench-processes.sh"
wine_session "$build" 1920x1080x24
# The 192 DPI measurement changes the prefix's screen resolution; every other run sees 96.
hidpi_set=""
hidpi_restore() {
  [ -n "$hidpi_set" ] || return 0
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1 || true
  hidpi_set=""
}
cleanup() {
  hidpi_restore
  wine_env_stop
  rm -rf "$work"
}
trap cleanup EXIT

winpath() { printf 'Z:%s' "${1//\//\\}"; }
note() { echo "$*" >&2; }
# Runs a Windows program; its RESULT lines go to the results, everything to the log.
run_win() {
  local status=0
  timeout "${RUN_TIMEOUT:-1800}" wine "$@" </dev/null >"$work/out.raw" 2>>"$log" || status=$?
  tr -d '\r' <"$work/out.raw" >"$work/out"  # Wine's console writes CRLF
  cat "$work/out" >>"$log"
  sed -n 's/^RESULT //p' "$work/out" >>"$results"
  return $status
}

# --- Install layout ------------------------------------------------------------------
install=$work/install
mkdir -p "$install"
if [ -f "$bin/Tamsel.exe" ] && cmake --install "$build" --prefix "$install" >/dev/null 2>&1 &&
   [ -n "$(find "$install" -name Tamsel.exe -print -quit)" ]; then
  layout="cmake --install"
else
  rm -rf "$install" && mkdir -p "$install"
  layout="bin/ (no install rules)"
  for f in Tamsel.exe Warvel.exe DuiLib.dll; do
    [ -f "$bin/$f" ] && cp "$bin/$f" "$install/"
  done
  [ -d "$bin/skin" ] && cp -r "$bin/skin" "$install/"
fi
tamsel=$(find "$install" -name Tamsel.exe -print -quit)
warvel=$(find "$install" -name Warvel.exe -print -quit)
(cd "$install" && find . -type f -printf '%P\t%s\n' | sort) >"$kept/sizes"

# --- Start-up and memory ---------------------------------------------------------------
floor_cmd="$(winpath "$bin/bench_floor.exe") BenchFloor"
run_win "$bin/bench_driver.exe" settings typical
if [ -n "$tamsel" ]; then
  note "start-up: $runs runs each of Tamsel and the floor, interleaved"
  run_win "$bin/bench_driver.exe" startup "$runs" "$floor_cmd" BenchFloor \
    "$(winpath "$tamsel")" "Zelvo/TamselDesktop" || note "start-up run failed (see log)"
fi
if [ -n "$tamsel" ]; then
  # What the kid desktop brings along, added to the floor one step at a time.
  # (GDI+ is no stage: the desktop's first paint no longer starts it.)
  note "start-up stages: the floor with the kid desktop's system DLLs"
  floor_exe=$(winpath "$bin/bench_floor.exe")
  run_win "$bin/bench_driver.exe" startup "$runs" "$floor_cmd" BenchFloor \
    "$floor_exe StageDlls --dlls" StageDlls dlls || note "stage run failed (see log)"
fi
# Start to the desktop fully drawn, seen on the screen, against a floor that paints a
# full-screen picture of its own (bench_floor --picture; docs/bench.md says why it is fair).
picture_floor_cmd="$floor_cmd --picture"
if [ -n "$tamsel" ]; then
  note "start-up to the desktop fully drawn: $runs runs each of Tamsel and the picture floor, alternating"
  run_win "$bin/bench_driver.exe" drawn "$runs" "$picture_floor_cmd" BenchFloor \
    "$(winpath "$tamsel")" "Zelvo/TamselDesktop" || note "fully drawn run failed (see log)"
fi
if [ -n "$warvel" ]; then
  note "memory: Warvel in guard mode"
  run_win "$bin/bench_driver.exe" guard 7 "$floor_cmd" BenchFloor "$(winpath "$warvel") --start=true" ||
    note "guard mode run failed (see log)"
fi

# The lock coming back: the desktop and the guardian ended from outside in turn, as Task
# Manager's "End task" does; the time until the other one has brought it back.
if [ -n "$tamsel" ] && [ -n "$warvel" ]; then
  note "come-back: the desktop and the guardian each ended from outside 7 times"
  run_win "$bin/bench_driver.exe" comeback 7 "$(winpath "$tamsel") --start=true" ||
    note "come-back run failed (see log)"
fi

# --- Idle: CPU time and wake-ups from the Linux side -------------------------------------
# idle KEY FLOOR_TITLE [FLOOR_OPTION...]: Tamsel and the floor side by side for idle_seconds,
# sampled every second. The floor's window lies over Tamsel's, which runs at the bottom of
# the z-order in use: both paint every tick, only the floor's reaches the screen.
idle_phase() {
  local key=$1 floor_title=$2 tpid fpid i t0 f0 t1 f1 tp fp
  shift 2
  (cd "$(dirname "$tamsel")" && wine ./Tamsel.exe </dev/null >/dev/null 2>&1 &)
  (cd "$bin" && wine ./bench_floor.exe "$floor_title" "$@" </dev/null >/dev/null 2>&1 &)
  tpid=$(wait_pid Tamsel.exe)
  fpid=$(wait_pid bench_floor.exe)
  if [ -z "$tpid" ] || [ -z "$fpid" ]; then
    note "idle $key: processes not found"
    return
  fi
  wait_memory_settled "$tpid" "$fpid"
  : >"$work/idle.$key"
  read -r t0a t0b < <(proc_sample "$tpid")
  read -r f0a f0b < <(proc_sample "$fpid")
  tp="$t0a $t0b"; fp="$f0a $f0b"
  for i in $(seq 1 "$idle_seconds"); do
    sleep 1
    t1=$(proc_sample "$tpid"); f1=$(proc_sample "$fpid")
    echo "$tp $t1 $fp $f1" >>"$work/idle.$key"
    tp=$t1; fp=$f1
  done
  # Totals over the window and the median of the per-second wake-ups.
  awk -v key="$key" -v t0c="$t0a" -v t0s="$t0b" -v f0c="$f0a" -v f0s="$f0b" '
    { tw[NR] = $4 - $2; fw[NR] = $8 - $6; tc = $3; ts = $4; fc = $7; fs = $8 }
    function median(a, n,   i, j, x) {
      for (i = 2; i <= n; i++) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    END {
      printf "idle.%s.subject.cpu_ms %.1f\n", key, (tc - t0c) / 1000
      printf "idle.%s.floor.cpu_ms %.1f\n", key, (fc - f0c) / 1000
      printf "idle.%s.subject.wakeups %d\n", key, ts - t0s
      printf "idle.%s.floor.wakeups %d\n", key, fs - f0s
      printf "idle.%s.subject.wakeups_per_s_median %.1f\n", key, median(tw, NR)
      printf "idle.%s.floor.wakeups_per_s_median %.1f\n", key, median(fw, NR)
    }' "$work/idle.$key" >>"$results"
  echo "idle $key threads: Tamsel $(ls /proc/"$tpid"/task | wc -l), floor $(ls /proc/"$fpid"/task | wc -l)" >>"$log"
  run_win "$bin/bench_driver.exe" close "Zelvo/TamselDesktop"
  run_win "$bin/bench_driver.exe" close "$floor_title"
}
if [ -n "$tamsel" ]; then
  note "idle: ${idle_seconds} s with the use countdown running, Tamsel beside the countdown floor"
  run_win "$bin/bench_driver.exe" settings typical
  idle_phase counting BenchCountdownFloor --countdown
  note "idle: ${idle_seconds} s without a countdown"
  run_win "$bin/bench_driver.exe" settings off
  idle_phase still BenchFloor
  run_win "$bin/bench_driver.exe" settings typical
fi

# --- In-process: repaint per tick and the password check ---------------------------------
if [ -f "$bin/bench_inproc.exe" ] && [ -n "$tamsel" ]; then
  inproc_dir=$(dirname "$tamsel")
  cp "$bin/bench_inproc.exe" "$inproc_dir/"
  note "the whole window painted, and the scenes' share of it"
  (cd "$inproc_dir" && run_win ./bench_inproc.exe scene) || note "scene run failed (see log)"
  note "repaint per countdown tick"
  (cd "$inproc_dir" && run_win ./bench_inproc.exe repaint) || note "repaint run failed (see log)"
  note "password check: typical, 1 MB and 10 MB settings files"
  (cd "$inproc_dir" && run_win ./bench_inproc.exe password) || note "password run failed (see log)"
  note "what wakes the UI thread: its messages over 10 s, with timing off and with the countdown"
  (cd "$inproc_dir" && run_win ./bench_inproc.exe messages 10 off) || note "messages run failed (see log)"
  sed -n 's/^TOP //p' "$work/out" >>"$kept/top"
  (cd "$inproc_dir" && run_win ./bench_inproc.exe messages 10) || note "messages run failed (see log)"
  sed -n 's/^TOP //p' "$work/out" >>"$kept/top"
  rm -f "$inproc_dir/bench_inproc.exe"
fi

# --- Micro-benchmarks of the other parts ---------------------------------------------------
# Under Wine every CallNextHookEx is a round trip to the wineserver (microseconds, not
# nanoseconds): hook_bench gets call counts that finish in seconds, and a time limit.
hook_args=(300 7 400)
for b in hook_bench settings_bench; do
  if [ -f "$bin/$b.exe" ]; then
    note "$b"
    args=()
    [ "$b" = hook_bench ] && args=("${hook_args[@]}")
    (cd "$bin" && RUN_TIMEOUT=600 run_win "./$b.exe" "${args[@]}") || note "$b failed (see log)"
    cp "$work/out" "$work/$b.out"
  fi
done
# hook_bench prints "<event> <empty ns> <guard ns> <ratio>" rows, first for direct calls,
# then through SendInput with the procedure installed as the low-level hook.
if [ -f "$work/hook_bench.out" ]; then
  awk '
    /^Own work/ { part = "own" } /^Direct calls/ { part = "direct" } /^SendInput/ { part = "sendinput" }
    part && NF >= 4 && $(NF) ~ /x$/ {
      kind = ""
      if ($0 ~ /blocked press|F4 press/) kind = "blocked"
      else if ($0 ~ /passed press|.A. press/) kind = "passed"
      if (kind != "") {
        printf "hook.%s.%s.empty_ns %s\n", part, kind, $(NF - 2)
        printf "hook.%s.%s.guard_ns %s\n", part, kind, $(NF - 1)
      }
    }' "$work/hook_bench.out" >>"$results"
fi

# --- Memory on a 3840x2160 screen at 192 DPI, against the floor on the same screen ----------
# Wine reads LogPixels when its server starts, and the screen size from the display.
if [ -n "$tamsel" ]; then
  note "memory on a 3840x2160 screen at 192 DPI: $runs runs each of Tamsel and the floor, interleaved"
  hidpi_set=1
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1
  wine_env_stop
  wine_session "$build" 3840x2160x24
  run_win "$bin/bench_driver.exe" startup "$runs" "$floor_cmd" BenchFloor \
    "$(winpath "$tamsel")" "Zelvo/TamselDesktop" hidpi || note "192 DPI run failed (see log)"
  note "start-up to the desktop fully drawn on the 3840x2160 screen at 192 DPI"
  run_win "$bin/bench_driver.exe" drawn "$runs" "$picture_floor_cmd" BenchFloor \
    "$(winpath "$tamsel")" "Zelvo/TamselDesktop" hidpi || note "192 DPI fully drawn run failed (see log)"
  if [ -f "$bin/bench_inproc.exe" ]; then
    note "the whole window painted on the 3840x2160 screen at 192 DPI"
    inproc_dir=$(dirname "$tamsel")
    cp "$bin/bench_inproc.exe" "$inproc_dir/"
    (cd "$inproc_dir" && run_win ./bench_inproc.exe scene hidpi) || note "192 DPI scene run failed (see log)"
    rm -f "$inproc_dir/bench_inproc.exe"
  fi
  hidpi_restore
fi

# --- A rest on one monitor and on two, in a 32-bit prefix and on displays of its own ----------
if [ -n "$tamsel" ]; then
  note "a rest: ${idle_seconds} s on one monitor, then on two"
  TAMSEL_DIR=$(dirname "$tamsel") BUILD_DIR="$build" BENCH_IDLE_SECONDS="$idle_seconds" \
    bash "$root/scripts/bench-rest.sh" "$results" >>"$log" 2>&1 || note "rest run failed (see log)"
fi

# --- How it was measured, then the table --------------------------------------------------
{
  echo "measured $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "machine $(uname -m), $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1), $(nproc) cores, $(wine --version 2>/dev/null || echo "?")"
  echo "runs $runs"
  echo "idle_seconds $idle_seconds"
  echo "layout $layout"
} >"$kept/how"
cp "$log" "$build/bench.log"
bash "$root/scripts/bench-table.sh" "$kept" "$output"
note "details of every run: $build/bench.log"
