#!/usr/bin/env bash
# Writes the benchmark table from the figures scripts/bench.sh kept: prints it, writes it to
# OUTPUT (default docs/bench.md, keeping that file's closing note; "-" writes no file) and
# puts the same table into the README under "## Benchmarks".
#   scripts/bench-table.sh RESULTS_DIR [OUTPUT]
# RESULTS_DIR holds "results" ("key value" lines), "top", "sizes" and "how".
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kept=$1
output=${2:-$root/docs/bench.md}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

val() { awk -v k="$1" '$1 == k { v = $2 } END { if (v != "") print v }' "$kept/results"; }
how() { sed -n "s/^$1 //p" "$kept/how"; }
runs=$(how runs)
idle_seconds=$(how idle_seconds)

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
  echo "Measured $(how measured) by \`scripts/bench.sh\` on $(how machine), Xvfb 1920x1080x24 at $(kb "$(val screen.dpi)") DPI; the rows that say so on Xvfb 3840x2160x24 at $(kb "$(val hidpi.screen.dpi)") DPI."
  echo "Medians of repeated runs; every floor was measured in the same run. Install layout: $(how layout)."
  echo
  echo "| Measure | Tamsel / Warvel | Floor | Ratio | Goal | Met |"
  echo "|---|---|---|---|---|---|"
  row "Start-up to visible full-screen window (median of $runs alternating runs)" "$(r1 "$(val startup.subject.visible_ms)")" "$(r1 "$(val startup.floor.visible_ms)")" ms "<= 1.2x floor" "ratio<= 1.2"
  for g in "" hidpi.; do
    d=${g}drawn
    [ -n "$(val $d.subject.drawn_ms)" ] || [ -z "$g" ] || continue
    screen="$(kb "$(val ${g}screen.width)")x$(kb "$(val ${g}screen.height)") @ $(kb "$(val ${g}screen.dpi)") DPI"
    row "Start-up to the desktop fully drawn on the screen, $screen (floor: a window that paints a full-screen picture; median of $(kb "$(val $d.subject.ok)") alternating runs)" "$(r1 "$(val $d.subject.drawn_ms)")" "$(r1 "$(val $d.floor.drawn_ms)")" ms "<= 1.3x floor" "ratio<= 1.3"
    [ -n "$(val $d.subject.drawn_ms)" ] &&
      echo "| Spread of those runs, $screen: Tamsel $(r1 "$(val $d.subject.drawn_min_ms)")-$(r1 "$(val $d.subject.drawn_max_ms)") ms (middle half $(r1 "$(val $d.subject.drawn_q1_ms)")-$(r1 "$(val $d.subject.drawn_q3_ms)")), floor $(r1 "$(val $d.floor.drawn_min_ms)")-$(r1 "$(val $d.floor.drawn_max_ms)") ms (middle half $(r1 "$(val $d.floor.drawn_q1_ms)")-$(r1 "$(val $d.floor.drawn_q3_ms)")); visible in the same runs $(r1 "$(val $d.subject.visible_ms)") ms against $(r1 "$(val $d.floor.visible_ms)") ms | | | | (information) | - |"
  done
  row "Start-up stage: floor + the system DLLs a plain start of Tamsel loads" "$(r1 "$(val dlls.startup.subject.visible_ms)")" "$(r1 "$(val dlls.startup.floor.visible_ms)")" ms "(information)" "info"
  row "Start-up to first message answered" "$(r1 "$(val startup.subject.ready_ms)")" "$(r1 "$(val startup.floor.ready_ms)")" ms "(information)" "info"
  row "Password check, typical file (floor: plain read of the file)" "$(r3 "$(val password.typical.ms)")" "$(r3 "$(val password.typical.floor_ms)")" ms "<= 2x floor" "ratio<= 2"
  row "Password check, 1 MB file" "$(r1 "$(val password.1mb.ms)")" "$(r3 "$(val password.1mb.floor_ms)")" ms "linear growth" "info"
  row "Password check, 10 MB file" "$(r1 "$(val password.10mb.ms)")" "$(r3 "$(val password.10mb.floor_ms)")" ms "linear growth" "info"
  [ -n "$(val password.part.load_ms)" ] &&
    echo "| Password check parts, typical file: typed text $(r3 "$(val password.part.typed_ms)") ms, settings load $(r3 "$(val password.part.load_ms)") ms, digest $(r3 "$(val password.part.digest_ms)") ms, focus to \"ebPwd\" $(r3 "$(val password.part.focus_ms)") ms, message $(r3 "$(val password.part.message_ms)") ms | | | | (information) | - |"
  row "LoadKidSettings(Password) alone, typical file (settings_bench; floor: read only)" "$(r3 "$(val settings.typical.load_ms)")" "$(r3 "$(val settings.typical.read_ms)")" ms "(information)" "info"
  row "LoadKidSettings(Password) alone, 1 MB: parse $(r1 "$(val settings.1mb.parse_ms)") ms" "$(r1 "$(val settings.1mb.load_ms)")" "$(r3 "$(val settings.1mb.read_ms)")" ms "(information)" "info"
  row "LoadKidSettings(Password) alone, 10 MB: parse $(r1 "$(val settings.10mb.parse_ms)") ms" "$(r1 "$(val settings.10mb.load_ms)")" "$(r3 "$(val settings.10mb.read_ms)")" ms "(information)" "info"
  p1=$(val password.1mb.ms); p10=$(val password.10mb.ms)
  if [ -n "$p1" ] && [ -n "$p10" ]; then
    row "Password check growth: 10 MB time / 10 x 1 MB time" "$(awk -v a="$p10" -v b="$p1" 'BEGIN { printf "%.2f", a / (10 * b) }')" "1" "" "<= 1.2 (linear); $(r1 "$(val password.ms_per_mb)") ms per MB" "value<= 1.2"
  else
    row "Password check growth" "" "" "" "linear" ""
  fi
  row "Idle ${idle_seconds} s, countdown running: CPU (floor: a full-screen window ticking a label of the same size and text)" "$(val idle.counting.subject.cpu_ms)" "$(val idle.counting.floor.cpu_ms)" ms "<= 1.5x floor" "ratio<= 1.5"
  row "Idle ${idle_seconds} s, countdown running: Linux context switches (same floor)" "$(val idle.counting.subject.wakeups)" "$(val idle.counting.floor.wakeups)" "" "(information)" "info"
  row "Idle, countdown running: Linux context switches a second (median; same floor)" "$(val idle.counting.subject.wakeups_per_s_median)" "$(val idle.counting.floor.wakeups_per_s_median)" "" "< $switches_before a second (before the lean paint)" "value< $switches_before"
  row "Idle, countdown running: UI-thread wake-ups a second (in-process, 10 s)" "$(val messages.counting.wakeups_per_s)" "" "" "1 a second (<= 1.1: the window's edge)" "value<= 1.1"
  row "Idle ${idle_seconds} s, no countdown: CPU" "$(val idle.still.subject.cpu_ms)" "$(val idle.still.floor.cpu_ms)" ms "floor" "value<=floor+ 10"
  row "Idle ${idle_seconds} s, no countdown: Linux context switches" "$(val idle.still.subject.wakeups)" "$(val idle.still.floor.wakeups)" "" "floor" "value<=floor+ 2"
  for k in still counting; do
    [ -n "$(val messages.$k.wakeups_per_s)" ] || continue
    top=$(awk -v k="messages.$k" '$1 == k { printf "message %s to \"%s\" %s a second", $2, $3, $4 }' "$kept/top" 2>/dev/null)
    echo "| UI thread in-process, $([ $k = still ] && echo "no countdown" || echo "countdown running"): wake-ups per second $(val messages.$k.wakeups_per_s), messages per second $(val messages.$k.per_s); most frequent: $top | | | | (information) | - |"
  done
  row "A rest, ${idle_seconds} s on one $(val rest.primary) monitor (Xvfb, 32-bit prefix): CPU" "$(val rest.one.cpu_ms)" "" ms "(information)" "info"
  row "A rest, ${idle_seconds} s on two monitors, $(val rest.second) left of the $(val rest.primary) primary (Xorg): CPU (floor: the same rest on the $(val rest.primary) monitor alone)" "$(val rest.two.cpu_ms)" "$(val rest.one.cpu_ms)" ms "<= 1.5x floor" "ratio<= 1.5"
  row "Paint of one countdown tick in-process (WM_PAINT of the label's rectangle)" "$(r3 "$(val repaint.paint_ms)")" "" ms "(information)" "info"
  row "Repaint per countdown tick (floor: the label's rectangle; screen $(kb "$(val repaint.screen_pixels)") px)" "$(kb "$(val repaint.pixels)")" "$(kb "$(val repaint.label_pixels)")" px "<= label rectangle" "ratio<= 1"
  row "Tamsel peak working set, $(kb "$(val screen.width)")x$(kb "$(val screen.height)") @ $(kb "$(val screen.dpi)") DPI" "$(kb "$(val memory.subject.peak_ws_kb)")" "$(kb "$(val memory.floor.peak_ws_kb)")" KB "<= 1.6x floor" "ratio<= 1.6"
  row "Tamsel peak working set, $(kb "$(val hidpi.screen.width)")x$(kb "$(val hidpi.screen.height)") @ $(kb "$(val hidpi.screen.dpi)") DPI (floor on the same screen)" "$(kb "$(val hidpi.memory.subject.peak_ws_kb)")" "$(kb "$(val hidpi.memory.floor.peak_ws_kb)")" KB "<= 1.6x floor" "ratio<= 1.6"
  row "Tamsel private bytes (Linux RssAnon; floor: the floor with the same DLLs)" "$(kb "$(val memory.subject.rssanon_kb)")" "$(kb "$(val dlls.memory.subject.rssanon_kb)")" KB "<= 2x floor" "ratio<= 2"
  row "Tamsel private bytes (Linux RssAnon) against the plain floor" "$(kb "$(val memory.subject.rssanon_kb)")" "$(kb "$(val memory.floor.rssanon_kb)")" KB "(information)" "info"
  row "Memory stage: floor + the system DLLs, peak working set" "$(kb "$(val dlls.memory.subject.peak_ws_kb)")" "$(kb "$(val dlls.memory.floor.peak_ws_kb)")" KB "(information)" "info"
  row "Memory stage: floor + the system DLLs, private (RssAnon)" "$(kb "$(val dlls.memory.subject.rssanon_kb)")" "$(kb "$(val dlls.memory.floor.rssanon_kb)")" KB "(information)" "info"
  # The whole window painted in-process, and what each scene picture takes of it (the paint
  # without the picture subtracted; loaded-machine noise can make a share slightly off).
  for g in "" hidpi.; do
    at="$(kb "$(val ${g}scene.width)")x$(kb "$(val ${g}scene.height)")"
    [ -n "$(val ${g}scene.day.paint_ms)" ] || continue
    row "Whole window painted in-process, use screen, $at" "$(r1 "$(val ${g}scene.day.paint_ms)")" "" ms "(information)" "info"
    row "Day scene's share of that paint, $at" "$(r1 "$(val ${g}scene.day.picture_ms)")" "" ms "(information)" "info"
    row "Whole window painted in-process, rest screen, $at" "$(r1 "$(val ${g}scene.night.paint_ms)")" "" ms "(information)" "info"
    row "Night scene's share of that paint, $at" "$(r1 "$(val ${g}scene.night.picture_ms)")" "" ms "(information)" "info"
  done
  row "Warvel (guard mode) peak working set" "$(kb "$(val memory.guard.peak_ws_kb)")" "$(kb "$(val memory.guardfloor.peak_ws_kb)")" KB "<= 1.2x floor" "ratio<= 1.2"
  row "Warvel (guard mode) private bytes (Linux RssAnon)" "$(kb "$(val memory.guard.rssanon_kb)")" "$(kb "$(val memory.guardfloor.rssanon_kb)")" KB "<= 1.2x floor" "ratio<= 1.2"
  row "Kid desktop ended from outside (TerminateProcess, as Task Manager's End task), in Use mode: from the end to its full-screen window shown again, brought back by the guardian (median of $(kb "$(val comeback.desktop.ok)") runs, slowest $(r1 "$(val comeback.desktop_max_ms)") ms)" "$(r1 "$(val comeback.desktop_ms)")" "" ms "<= 1000 ms" "value<= 1000"
  row "Guardian ended from outside (TerminateProcess): from the end to a new guardian in guard mode (its mutex held), brought back by the desktop (median of $(kb "$(val comeback.guardian.ok)") runs, slowest $(r1 "$(val comeback.guardian_max_ms)") ms)" "$(r1 "$(val comeback.guardian_ms)")" "" ms "<= 1000 ms" "value<= 1000"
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
  if [ -s "$kept/sizes" ]; then
    awk -F'\t' '{ printf "| %s | %d |\n", $1, $2; total += $2 } END { printf "| total | %d |\n", total }' "$kept/sizes"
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
