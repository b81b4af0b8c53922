#!/usr/bin/env bash
# Builds the programs in Release and measures them under Wine against a floor program of
# the bench; prints one table and writes it to docs/bench.md.
#   scripts/bench.sh
# BUILD_DIR (default ./build-bench), BENCH_RUNS (start-ups per program, default 15; also on
# the 3840x2160 screen at 192 DPI),
# BENCH_IDLE_SECONDS (length of each idle measurement, default 60), BENCH_OUTPUT (default
# docs/bench.md; "-" writes no file). Unless BENCH_OUTPUT is "-", the README's table under
# "## Benchmarks" is replaced by the same table.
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
results=$work/results
: >"$results"

# shellcheck source=wine-env.sh
. "$root/scripts/wine-env.sh"
wine_env_init "$build"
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
xvfb_start 1920x1080x24
wine_prefix_ready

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
val() { awk -v k="$1" '$1 == k { v = $2 } END { if (v != "") print v }' "$results"; }
put() { echo "$1 $2" >>"$results"; }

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
sizes=$work/sizes
(cd "$install" && find . -type f -printf '%P\t%s\n' | sort) >"$sizes"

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
  note "start-up stages: the floor with the kid desktop's system DLLs, then with GDI+ started"
  floor_exe=$(winpath "$bin/bench_floor.exe")
  run_win "$bin/bench_driver.exe" startup "$runs" "$floor_cmd" BenchFloor \
    "$floor_exe StageDlls --dlls" StageDlls dlls || note "stage run failed (see log)"
  run_win "$bin/bench_driver.exe" startup "$runs" "$floor_cmd" BenchFloor \
    "$floor_exe StageGdiplus --gdiplus" StageGdiplus gdiplus || note "stage run failed (see log)"
fi
if [ -n "$warvel" ]; then
  note "memory: Warvel in guard mode"
  run_win "$bin/bench_driver.exe" guard 7 "$floor_cmd" BenchFloor "$(winpath "$warvel") --start=true" ||
    note "guard mode run failed (see log)"
fi

# --- Idle: CPU time and wake-ups from the Linux side -------------------------------------
clk_tck=$(getconf CLK_TCK)
# "<cpu ticks> <context switches>" summed over the threads of a Linux process.
proc_sample() {
  local pid=$1 ticks=0 switches=0 task stat rest n
  for task in /proc/"$pid"/task/*; do
    stat=$(cat "$task/stat" 2>/dev/null) || continue
    rest=${stat##*) }
    # shellcheck disable=SC2086
    set -- $rest
    ticks=$((ticks + ${12} + ${13}))
    for n in $(awk '/ctxt_switches/ { print $2 }' "$task/status" 2>/dev/null); do
      switches=$((switches + n))
    done
  done
  echo "$ticks $switches"
}
linux_pid() {  # the live Linux process of a Windows image name in our own prefix
  local p
  for p in $(pgrep -x "${1:0:15}" || true); do
    { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
    grep -q '^State:.*Z' /proc/"$p"/status 2>/dev/null || { echo "$p"; return; }
  done
}
wait_pid() {
  local i p
  for i in $(seq 1 200); do
    p=$(linux_pid "$1")
    [ -n "$p" ] && { echo "$p"; return; }
    sleep 0.1
  done
}
# idle KEY: Tamsel and the floor side by side for idle_seconds, sampled every second.
idle_phase() {
  local key=$1 tpid fpid i t0 f0 t1 f1 tp fp
  (cd "$(dirname "$tamsel")" && wine ./Tamsel.exe </dev/null >/dev/null 2>&1 &)
  (cd "$bin" && wine ./bench_floor.exe BenchFloor </dev/null >/dev/null 2>&1 &)
  tpid=$(wait_pid Tamsel.exe)
  fpid=$(wait_pid bench_floor.exe)
  if [ -z "$tpid" ] || [ -z "$fpid" ]; then
    note "idle $key: processes not found"
    return
  fi
  sleep 5  # start-up over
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
  awk -v key="$key" -v hz="$clk_tck" -v t0c="$t0a" -v t0s="$t0b" -v f0c="$f0a" -v f0s="$f0b" '
    { tw[NR] = $4 - $2; fw[NR] = $8 - $6; tc = $3; ts = $4; fc = $7; fs = $8 }
    function median(a, n,   i, j, x) {
      for (i = 2; i <= n; i++) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    END {
      printf "idle.%s.subject.cpu_ms %.1f\n", key, (tc - t0c) * 1000 / hz
      printf "idle.%s.floor.cpu_ms %.1f\n", key, (fc - f0c) * 1000 / hz
      printf "idle.%s.subject.wakeups %d\n", key, ts - t0s
      printf "idle.%s.floor.wakeups %d\n", key, fs - f0s
      printf "idle.%s.subject.wakeups_per_s_median %.1f\n", key, median(tw, NR)
      printf "idle.%s.floor.wakeups_per_s_median %.1f\n", key, median(fw, NR)
    }' "$work/idle.$key" >>"$results"
  echo "idle $key threads: Tamsel $(ls /proc/"$tpid"/task | wc -l), floor $(ls /proc/"$fpid"/task | wc -l)" >>"$log"
  run_win "$bin/bench_driver.exe" close "Zelvo/TamselDesktop"
  run_win "$bin/bench_driver.exe" close BenchFloor
}
if [ -n "$tamsel" ]; then
  note "idle: ${idle_seconds} s with the use countdown running, Tamsel beside the floor"
  run_win "$bin/bench_driver.exe" settings typical
  idle_phase counting
  note "idle: ${idle_seconds} s without a countdown"
  run_win "$bin/bench_driver.exe" settings off
  idle_phase still
  run_win "$bin/bench_driver.exe" settings typical
fi

# --- In-process: repaint per tick and the password check ---------------------------------
if [ -f "$bin/bench_inproc.exe" ] && [ -n "$tamsel" ]; then
  inproc_dir=$(dirname "$tamsel")
  cp "$bin/bench_inproc.exe" "$inproc_dir/"
  note "repaint per countdown tick"
  (cd "$inproc_dir" && run_win ./bench_inproc.exe repaint) || note "repaint run failed (see log)"
  note "password check: typical, 1 MB and 10 MB settings files"
  (cd "$inproc_dir" && run_win ./bench_inproc.exe password) || note "password run failed (see log)"
  note "what wakes the UI thread: its messages over 10 s, with timing off and with the countdown"
  (cd "$inproc_dir" && run_win ./bench_inproc.exe messages 10 off) || note "messages run failed (see log)"
  sed -n 's/^TOP //p' "$work/out" >>"$work/top"
  (cd "$inproc_dir" && run_win ./bench_inproc.exe messages 10) || note "messages run failed (see log)"
  sed -n 's/^TOP //p' "$work/out" >>"$work/top"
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
  xvfb_start 3840x2160x24
  wine_prefix_ready
  run_win "$bin/bench_driver.exe" startup "$runs" "$floor_cmd" BenchFloor \
    "$(winpath "$tamsel")" "Zelvo/TamselDesktop" hidpi || note "192 DPI run failed (see log)"
  hidpi_restore
fi

# --- The table ---------------------------------------------------------------------------
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1)
wine_version=$(wine --version 2>/dev/null || echo "?")
table=$work/table.md
# row LABEL SUBJECT FLOOR UNIT GOAL CHECK: CHECK is an awk condition on s (subject),
# f (floor) and r (ratio); an empty value prints n/a.
row() {
  awk -v label="$1" -v s="$2" -v f="$3" -v unit="$4" -v goal="$5" -v check="$6" 'BEGIN {
    if (s == "" ) { printf "| %s | n/a | %s | | %s | not measured |\n", label, (f == "" ? "n/a" : f " " unit), goal; exit }
    r = (f != "" && f + 0 != 0) ? s / f : ""
    met = "?"
    split(check, c, " ")
    if (c[1] == "ratio<=") met = (r != "" && r <= c[2]) ? "yes" : "no"
    else if (c[1] == "value<=") met = (s + 0 <= c[2]) ? "yes" : "no"
    else if (c[1] == "value<") met = (s + 0 < c[2]) ? "yes" : "no"
    else if (c[1] == "value<=floor+") met = (s + 0 <= f + c[2]) ? "yes" : "no"
    else if (c[1] == "info") met = "-"
    fs = (f == "") ? "n/a" : sprintf("%s %s", f, unit)
    rs = (r == "") ? "n/a" : sprintf("%.2fx", r)
    printf "| %s | %s %s | %s | %s | %s | %s |\n", label, s, unit, fs, rs, goal, met
  }'
}
# Linux context switches a second of the idle countdown before the lean paint (docs/bench.md
# of 2026-12-12 17:44 UTC): the figure the lean paint must beat.
switches_before=26.0
r1() { [ -n "$1" ] && awk -v x="$1" 'BEGIN { printf "%.1f", x }'; }
r3() { [ -n "$1" ] && awk -v x="$1" 'BEGIN { printf "%.3f", x }'; }
kb() { [ -n "$1" ] && awk -v x="$1" 'BEGIN { printf "%.0f", x }'; }
{
  echo "# Benchmarks"
  echo
  echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') by \`scripts/bench.sh\` on $(uname -m), $cpu, $(nproc) cores, $wine_version, Xvfb 1920x1080x24 at $(kb "$(val screen.dpi)") DPI; the row that says so on Xvfb 3840x2160x24 at $(kb "$(val hidpi.screen.dpi)") DPI."
  echo "Medians of repeated runs; every floor was measured in the same run. Install layout: $layout."
  echo
  echo "| Measure | Tamsel / Warvel | Floor | Ratio | Goal | Met |"
  echo "|---|---|---|---|---|---|"
  row "Start-up to visible full-screen window (median of $runs alternating runs)" "$(r1 "$(val startup.subject.visible_ms)")" "$(r1 "$(val startup.floor.visible_ms)")" ms "<= 1.2x floor" "ratio<= 1.2"
  row "Start-up stage: floor + the system DLLs a plain start of Tamsel loads" "$(r1 "$(val dlls.startup.subject.visible_ms)")" "$(r1 "$(val dlls.startup.floor.visible_ms)")" ms "(information)" "info"
  row "Start-up stage: floor + those DLLs + GDI+ started" "$(r1 "$(val gdiplus.startup.subject.visible_ms)")" "$(r1 "$(val gdiplus.startup.floor.visible_ms)")" ms "(information)" "info"
  row "Start-up to first message answered" "$(r1 "$(val startup.subject.ready_ms)")" "$(r1 "$(val startup.floor.ready_ms)")" ms "(information)" "info"
  row "Password check, typical file (floor: plain read of the file)" "$(r3 "$(val password.typical.ms)")" "$(r3 "$(val password.typical.floor_ms)")" ms "<= 1 ms" "value<= 1"
  row "Password check, 1 MB file" "$(r1 "$(val password.1mb.ms)")" "$(r3 "$(val password.1mb.floor_ms)")" ms "linear growth" "info"
  row "Password check, 10 MB file" "$(r1 "$(val password.10mb.ms)")" "$(r3 "$(val password.10mb.floor_ms)")" ms "linear growth" "info"
  [ -n "$(val password.part.load_ms)" ] &&
    echo "| Password check parts, typical file: settings load $(r3 "$(val password.part.load_ms)") ms, digest $(r3 "$(val password.part.digest_ms)") ms, focus to \"ebPwd\" $(r3 "$(val password.part.focus_ms)") ms, message $(r3 "$(val password.part.message_ms)") ms | | | | (information) | - |"
  row "LoadKidSettings(Password) alone, typical file (settings_bench; floor: read only)" "$(r3 "$(val settings.typical.load_ms)")" "$(r3 "$(val settings.typical.read_ms)")" ms "(information)" "info"
  row "LoadKidSettings(Password) alone, 1 MB: parse $(r1 "$(val settings.1mb.parse_ms)") ms" "$(r1 "$(val settings.1mb.load_ms)")" "$(r3 "$(val settings.1mb.read_ms)")" ms "(information)" "info"
  row "LoadKidSettings(Password) alone, 10 MB: parse $(r1 "$(val settings.10mb.parse_ms)") ms" "$(r1 "$(val settings.10mb.load_ms)")" "$(r3 "$(val settings.10mb.read_ms)")" ms "(information)" "info"
  p1=$(val password.1mb.ms); p10=$(val password.10mb.ms)
  if [ -n "$p1" ] && [ -n "$p10" ]; then
    row "Password check growth: 10 MB time / 10 x 1 MB time" "$(awk -v a="$p10" -v b="$p1" 'BEGIN { printf "%.2f", a / (10 * b) }')" "1" "" "<= 1.2 (linear); $(r1 "$(val password.ms_per_mb)") ms per MB" "value<= 1.2"
  else
    row "Password check growth" "" "" "" "linear" ""
  fi
  row "Idle ${idle_seconds} s, countdown running: CPU" "$(val idle.counting.subject.cpu_ms)" "$(val idle.counting.floor.cpu_ms)" ms "(information)" "info"
  row "Idle ${idle_seconds} s, countdown running: Linux context switches" "$(val idle.counting.subject.wakeups)" "$(val idle.counting.floor.wakeups)" "" "(information)" "info"
  row "Idle, countdown running: Linux context switches a second (median)" "$(val idle.counting.subject.wakeups_per_s_median)" "$(val idle.counting.floor.wakeups_per_s_median)" "" "< $switches_before a second (before the lean paint)" "value< $switches_before"
  row "Idle, countdown running: UI-thread wake-ups a second (in-process, 10 s)" "$(val messages.counting.wakeups_per_s)" "" "" "1 a second (<= 1.1: the window's edge)" "value<= 1.1"
  row "Idle ${idle_seconds} s, no countdown: CPU" "$(val idle.still.subject.cpu_ms)" "$(val idle.still.floor.cpu_ms)" ms "floor" "value<=floor+ 10"
  row "Idle ${idle_seconds} s, no countdown: Linux context switches" "$(val idle.still.subject.wakeups)" "$(val idle.still.floor.wakeups)" "" "floor" "value<=floor+ 2"
  for k in still counting; do
    [ -n "$(val messages.$k.wakeups_per_s)" ] || continue
    top=$(awk -v k="messages.$k" '$1 == k { printf "message %s to \"%s\" %s a second", $2, $3, $4 }' "$work/top" 2>/dev/null)
    echo "| UI thread in-process, $([ $k = still ] && echo "no countdown" || echo "countdown running"): wake-ups per second $(val messages.$k.wakeups_per_s), messages per second $(val messages.$k.per_s); most frequent: $top | | | | (information) | - |"
  done
  row "Repaint per countdown tick (floor: the label's rectangle; screen $(kb "$(val repaint.screen_pixels)") px)" "$(kb "$(val repaint.pixels)")" "$(kb "$(val repaint.label_pixels)")" px "<= label rectangle" "ratio<= 1"
  row "Tamsel peak working set, $(kb "$(val screen.width)")x$(kb "$(val screen.height)") @ $(kb "$(val screen.dpi)") DPI" "$(kb "$(val memory.subject.peak_ws_kb)")" "$(kb "$(val memory.floor.peak_ws_kb)")" KB "<= 1.6x floor" "ratio<= 1.6"
  row "Tamsel peak working set, $(kb "$(val hidpi.screen.width)")x$(kb "$(val hidpi.screen.height)") @ $(kb "$(val hidpi.screen.dpi)") DPI (floor on the same screen)" "$(kb "$(val hidpi.memory.subject.peak_ws_kb)")" "$(kb "$(val hidpi.memory.floor.peak_ws_kb)")" KB "<= 1.6x floor" "ratio<= 1.6"
  row "Tamsel private bytes (Linux RssAnon; floor: the floor with the same DLLs and GDI+ started)" "$(kb "$(val memory.subject.rssanon_kb)")" "$(kb "$(val gdiplus.memory.subject.rssanon_kb)")" KB "<= 2x floor" "ratio<= 2"
  row "Tamsel private bytes (Linux RssAnon) against the plain floor" "$(kb "$(val memory.subject.rssanon_kb)")" "$(kb "$(val memory.floor.rssanon_kb)")" KB "(information)" "info"
  row "Memory stage: floor + the system DLLs, peak working set" "$(kb "$(val dlls.memory.subject.peak_ws_kb)")" "$(kb "$(val dlls.memory.floor.peak_ws_kb)")" KB "(information)" "info"
  row "Memory stage: floor + the system DLLs + GDI+, peak working set" "$(kb "$(val gdiplus.memory.subject.peak_ws_kb)")" "$(kb "$(val gdiplus.memory.floor.peak_ws_kb)")" KB "(information)" "info"
  row "Memory stage: floor + the system DLLs + GDI+, private (RssAnon)" "$(kb "$(val gdiplus.memory.subject.rssanon_kb)")" "$(kb "$(val gdiplus.memory.floor.rssanon_kb)")" KB "(information)" "info"
  row "Warvel (guard mode) peak working set" "$(kb "$(val memory.guard.peak_ws_kb)")" "$(kb "$(val memory.guardfloor.peak_ws_kb)")" KB "<= 1.2x floor" "ratio<= 1.2"
  row "Warvel (guard mode) private bytes (Linux RssAnon)" "$(kb "$(val memory.guard.rssanon_kb)")" "$(kb "$(val memory.guardfloor.rssanon_kb)")" KB "<= 1.2x floor" "ratio<= 1.2"
  [ -n "$(val inproc.memory.painted.peak_ws_kb)" ] &&
    echo "| Tamsel's frame in-process, peak working set: $(val inproc.memory.start.peak_ws_kb) KB before the window, $(val inproc.memory.created.peak_ws_kb) KB with the controls built, $(val inproc.memory.painted.peak_ws_kb) KB after the first paint ($(val inproc.memory.painted.ws_kb) KB left) | | | | (information) | - |"
  row "Keyboard hook decision, blocked key (F4 down), own work without CallNextHookEx (floor: empty procedure)" "$(val hook.own.blocked.guard_ns)" "$(val hook.own.blocked.empty_ns)" ns "<= 1.1x" "ratio<= 1.1"
  row "Keyboard hook decision, passed key ('A' down), own work without CallNextHookEx (floor: empty procedure)" "$(val hook.own.passed.guard_ns)" "$(val hook.own.passed.empty_ns)" ns "<= 1.1x" "ratio<= 1.1"
  row "Keyboard hook, blocked key (F4 down), direct call (floor: empty hook procedure)" "$(val hook.direct.blocked.guard_ns)" "$(val hook.direct.blocked.empty_ns)" ns "<= 1.1x" "ratio<= 1.1"
  row "Keyboard hook, passed key ('A' down), direct call (floor: empty hook procedure)" "$(val hook.direct.passed.guard_ns)" "$(val hook.direct.passed.empty_ns)" ns "<= 1.1x" "ratio<= 1.1"
  row "Keyboard hook, F4 press + release through SendInput (floor: empty hook)" "$(val hook.sendinput.blocked.guard_ns)" "$(val hook.sendinput.blocked.empty_ns)" ns "<= 1.1x" "ratio<= 1.1"
  row "Keyboard hook, 'A' press + release through SendInput (floor: empty hook)" "$(val hook.sendinput.passed.guard_ns)" "$(val hook.sendinput.passed.empty_ns)" ns "<= 1.1x" "ratio<= 1.1"
  echo
  echo "Files of the install folder:"
  echo
  echo "| File | Bytes |"
  echo "|---|---|"
  if [ -s "$sizes" ]; then
    awk -F'\t' '{ printf "| %s | %d |\n", $1, $2; total += $2 } END { printf "| total | %d |\n", total }' "$sizes"
  else
    echo "| (no program built) | |"
  fi
} >"$table"

cat "$table"
if [ "$output" != "-" ]; then
  mkdir -p "$(dirname "$output")"
  # The hand-written closing note (reasons for missed goals, next steps) stays.
  if [ -f "$output" ] && grep -q '^## Closing note' "$output"; then
    { echo; sed -n '/^## Closing note/,$p' "$output"; } >>"$table"
  fi
  cp "$table" "$output"
  # The README shows the same table: from its "Measured" line to the end of the first table.
  readme=$root/README.md
  if [ -f "$readme" ] && grep -q '^## Benchmarks' "$readme"; then
    awk '/^\|/ { t = 1 } t && !/^\|/ { exit } /^Measured / { m = 1 } m' "$table" >"$work/readme-table"
    awk -v block="$work/readme-table" '
      /^## / { section = $0 }
      section == "## Benchmarks" && !done && /^Measured / { skipping = 1 }
      skipping && /^\|/ { intable = 1 }
      skipping && intable && !/^\|/ {
        while ((getline line < block) > 0) print line
        skipping = 0; done = 1
      }
      !skipping { print }' "$readme" >"$work/readme" && cp "$work/readme" "$readme"
  fi
fi
cp "$log" "$build/bench.log"
note "details of every run: $build/bench.log"
