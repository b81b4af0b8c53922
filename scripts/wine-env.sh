# Shared by the project's scripts: a Wine prefix of our own, a virtual display and a
# persistent wineserver, all stopped by what started them. Source it, then call
#   wine_session DIR [SCREEN] -> all of the start-up below in one: the environment for
#                                DIR/wineprefix, a display of its own, the prefix ready,
#                                wine_env_stop at exit unless an exit trap is set. SCREEN is
#                                WxHxD for an Xvfb (1280x800x24 by default), "-" for none, or
#                                two:PRIMARY:SECOND:WHERE for xorg_two_monitors_start
#   wine_env_init BUILD_DIR   -> WINEPREFIX=BUILD_DIR/wineprefix, WINEDEBUG, WINEDLLOVERRIDES
#   xvfb_start [WxHxD]        -> DISPLAY of a new Xvfb on a free display, XVFB_PID
#   xorg_two_monitors_start PRIMARY SECOND WHERE
#                             -> DISPLAY of a new Xorg with two monitors side by side, XORG_PID
#   wine_prefix_ready         -> creates and tunes the prefix once, starts a persistent wineserver
#   wine_prefix_make          -> creates and tunes the prefix once, no server left running;
#                                a copy of TAMSEL_PREFIX_TEMPLATE when that names a ready one
#   wine_lanes_start BUILD N  -> N lanes under BUILD/lanes for tests that run side by side,
#                                each with a prefix, wineserver, Xvfb and desktop keeper of its
#                                own (see below); BUILD/lanes/resources.json for ctest
#   wine_lanes_stop           -> stops what wine_lanes_start started
#   wine_keep_desktop EXE     -> runs a window-holding program for the session (see below)
#   wine_set_dpi DPI          -> the prefix's display DPI (LogPixels), wineserver restarted
#   wine_run_logged ARGS...   -> wine ARGS, its output printed once it ends
#   wine_env_stop             -> stops the wineserver of our prefix and our Xvfb or Xorg
#   screen_settled FILE [S] [UNLIKE [PIXELS]]
#                             -> waits (at most S seconds, default 60) until the display shows
#                                something and two captures in a row are the same, but for a
#                                caret's few pixels (and, given a picture UNLIKE, differ from
#                                it in more than PIXELS pixels, default 0), then writes that
#                                capture to FILE (PNG)
wine_session() {
  local dir=$1 screen=${2:-1280x800x24}
  mkdir -p "$dir"
  wine_env_init "$dir"
  # A script with a clean-up of its own (which calls wine_env_stop) keeps it.
  [ -n "$(trap -p EXIT)" ] || trap wine_env_stop EXIT
  case $screen in
    -) ;;
    two:*)
      local layout=${screen#two:}
      # shellcheck disable=SC2086
      xorg_two_monitors_start ${layout//:/ }
      ;;
    *) xvfb_start "$screen" ;;
  esac
  wine_prefix_ready
}

wine_env_init() {
  local build=$1
  export WINEPREFIX="$build/wineprefix"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree=d;mshtml=d"
  XVFB_PID=""
  XORG_PID=""
}

xvfb_start() {
  local screen=${1:-1280x800x24}
  local out
  out=$(mktemp)
  # A black root (-br): screen_settled tells a drawn window from an empty screen.
  Xvfb -displayfd 9 -screen 0 "$screen" -br -nolisten tcp 9>"$out" >/dev/null 2>&1 &
  XVFB_PID=$!
  local i
  for i in $(seq 1 100); do
    [ -s "$out" ] && break
    sleep 0.1
  done
  if [ ! -s "$out" ]; then
    echo "Xvfb did not start" >&2
    rm -f "$out"
    return 1
  fi
  export DISPLAY=":$(head -n1 "$out" | tr -d '[:space:]')"
  rm -f "$out"
}

# Two monitors that Wine sees side by side: Xvfb's screens all lie at (0,0), a real X server
# with the dummy driver places them. PRIMARY and SECOND are WxH; WHERE is LeftOf, RightOf,
# Above or Below (the second monitor's place beside the primary). Runs as root, no hardware.
# 32-bit Wine sees both heads only through libxinerama1:i386, and only in a 32-bit prefix.
xorg_two_monitors_start() {
  local primary=$1 second=$2 where=$3
  XORG_DIR=$(mktemp -d)
  local head name size
  {
    echo 'Section "ServerFlags"'
    echo '  Option "Xinerama" "true"'
    echo '  Option "AutoAddDevices" "false"'
    echo '  Option "DontVTSwitch" "true"'
    echo 'EndSection'
    for head in 0 1; do
      if [ $head = 0 ]; then name=primary size=$primary; else name=second size=$second; fi
      local w=${size%x*} h=${size#*x}
      echo "Section \"Device\""
      echo "  Identifier \"${name}-card\""
      echo '  Driver "dummy"'
      echo '  VideoRam 65536'
      echo 'EndSection'
      echo "Section \"Monitor\""
      echo "  Identifier \"${name}-monitor\""
      echo '  HorizSync 5.0-1000.0'
      echo '  VertRefresh 5.0-200.0'
      # A mode of exactly this size; the dummy driver never drives a real signal.
      echo "  Modeline \"${size}\" $((w * h * 60 / 1000000 + 1)).00 $w $((w + 8)) $((w + 16)) $((w + 24)) $h $((h + 1)) $((h + 2)) $((h + 3))"
      echo 'EndSection'
      echo "Section \"Screen\""
      echo "  Identifier \"${name}\""
      echo "  Device \"${name}-card\""
      echo "  Monitor \"${name}-monitor\""
      echo '  DefaultDepth 24'
      echo '  SubSection "Display"'
      echo '    Depth 24'
      echo "    Modes \"${size}\""
      echo "    Virtual $w $h"
      echo '  EndSubSection'
      echo 'EndSection'
    done
    echo 'Section "ServerLayout"'
    echo '  Identifier "two-monitors"'
    echo '  Screen 0 "primary" 0 0'
    echo "  Screen 1 \"second\" $where \"primary\""
    echo 'EndSection'
  } >"$XORG_DIR/xorg.conf"
  local out="$XORG_DIR/display"
  # A black root (-br), as on Xvfb.
  Xorg -displayfd 9 -config "$XORG_DIR/xorg.conf" -configdir "$XORG_DIR" -logfile "$XORG_DIR/Xorg.log" \
    -br -noreset -nolisten tcp -novtswitch -sharevts 9>"$out" </dev/null >/dev/null 2>&1 &
  XORG_PID=$!
  local i
  for i in $(seq 1 100); do
    [ -s "$out" ] && break
    kill -0 "$XORG_PID" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$out" ]; then
    echo "Xorg did not start (log: $XORG_DIR/Xorg.log)" >&2
    XORG_PID=""
    return 1
  fi
  export DISPLAY=":$(head -n1 "$out" | tr -d '[:space:]')"
}

wine_prefix_ready() {
  wine_prefix_make
  # Daemons started here (wineserver, services, explorer) must not inherit our output
  # pipes, or whoever reads them (ctest, a CI log) waits for them forever.
  wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

wine_prefix_make() {
  local marker="$WINEPREFIX/.tamsel-prefix-ready"
  local template=${TAMSEL_PREFIX_TEMPLATE:-}
  if [ ! -f "$marker" ] && [ -n "$template" ] && [ -f "$template/.tamsel-prefix-ready" ] && [ -z "${WINEARCH:-}" ]; then
    # A copy of a ready prefix, which no server runs: seconds instead of a wineboot. The
    # Windows folder (most of its size) is hard-linked: Wine and the tests only read it.
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX/drive_c"
    (cd "$template" && find . -mindepth 1 -maxdepth 1 ! -name drive_c -exec cp -a {} "$WINEPREFIX/" \;)
    (cd "$template/drive_c" && find . -mindepth 1 -maxdepth 1 ! -name windows -exec cp -a {} "$WINEPREFIX/drive_c/" \;)
    cp -al "$template/drive_c/windows" "$WINEPREFIX/drive_c/windows"
  fi
  if [ ! -f "$marker" ]; then
    echo "Creating the Wine prefix $WINEPREFIX ..."
    mkdir -p "$(dirname "$WINEPREFIX")"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
    # No window manager on Xvfb: unmanaged windows are destroyed at once instead of after ~2 s.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    # The skin names the Windows UI fonts; map them to installed ones with Latin and CJK glyphs.
    local face
    for face in 'Microsoft YaHei' 'Microsoft YaHei UI' 'SimSun' 'Segoe UI'; do
      wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ /d 'WenQuanYi Micro Hei' /f >/dev/null 2>&1
    done
    wineserver -w || true
    touch "$marker"
  fi
}

# Lanes: tests that run side by side, each in a lane of its own, see nothing of each other.
# Lane I is BUILD/lanes/I: a Wine prefix (a copy of BUILD/lanes/template, made once) with a
# wineserver of its own (so its mutexes, processes and windows are its own), an Xvfb display,
# a desktop keeper, and bin -> ../../bin: a test run from lanes/I/bin finds what it puts beside
# bin (the browser ..\Zelvo.exe) in its own lane. lanes/I/env sets WINEPREFIX and DISPLAY;
# scripts/in-lane.sh runs a test in the lane that ctest gave it. Each lane has
# TAMSEL_LANE_SLOTS slots (tests/CMakeLists.txt): a test takes one, a test that needs the lane
# to itself takes them all.
TAMSEL_LANE_SLOTS=2
wine_lanes_start() {
  local build=$1 count=$2
  local lanes="$build/lanes" i dir
  mkdir -p "$lanes"
  wine_env_init "$lanes/template"
  wine_prefix_make
  export TAMSEL_PREFIX_TEMPLATE="$WINEPREFIX"
  LANE_XVFB_PIDS=()
  LANE_PREFIXES=()
  for ((i = 0; i < count; i++)); do
    dir="$lanes/$i"
    mkdir -p "$dir"
    ln -sfn ../../bin "$dir/bin"
    ln -sfn ../../demo-browser "$dir/demo-browser"
    export WINEPREFIX="$dir/wineprefix"
    wine_prefix_make
    xvfb_start
    LANE_XVFB_PIDS+=("$XVFB_PID")
    LANE_PREFIXES+=("$WINEPREFIX")
    XVFB_PID=""
    wineserver -p </dev/null >/dev/null 2>&1
    wine cmd /c exit </dev/null >/dev/null 2>&1 || true
    wine_keep_desktop "$build/bin/desktop_keeper.exe"
    printf 'export WINEPREFIX=%q DISPLAY=%q\n' "$WINEPREFIX" "$DISPLAY" >"$dir/env"
  done
  {
    printf '{"version": {"major": 1, "minor": 0}, "local": [{"lane": ['
    for ((i = 0; i < count; i++)); do
      printf '%s{"id": "%d", "slots": %d}' "$([ "$i" = 0 ] || echo ', ')" "$i" "$TAMSEL_LANE_SLOTS"
    done
    printf ']}]}\n'
  } >"$lanes/resources.json"
  export TAMSEL_LANES_DIR="$lanes"
}

wine_lanes_stop() {
  local prefix pid
  for prefix in "${LANE_PREFIXES[@]}"; do
    WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
  done
  for pid in "${LANE_XVFB_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  LANE_PREFIXES=()
  LANE_XVFB_PIDS=()
}

# Wine's desktop process ends a few seconds after the prefix's last window and is started
# again by the next program that makes one, inheriting that program's output pipes: whoever
# reads them (ctest) would wait for it. A program that holds a hidden window keeps it alive.
wine_keep_desktop() {
  [ -f "$1" ] && wine "$1" </dev/null >/dev/null 2>&1 &
  return 0
}

# Every program of the prefix takes the DPI from LogPixels, which the wineserver reads when
# it starts: set it, then restart the persistent server (it saves the registry as it ends).
wine_set_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f </dev/null >/dev/null 2>&1
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

# The output goes to a file first: a Wine daemon that the program starts must not hold the
# caller's pipe (ctest's).
wine_run_logged() {
  local log status=0
  log=$(mktemp)
  wine "$@" </dev/null >"$log" 2>&1 || status=$?
  tr -d '\r' <"$log"
  rm -f "$log"
  return $status
}

wine_env_stop() {
  if [ -n "${WINEPREFIX:-}" ]; then
    wineserver -k >/dev/null 2>&1 || true
  fi
  if [ -n "${XORG_PID:-}" ]; then
    kill "$XORG_PID" 2>/dev/null || true
    wait "$XORG_PID" 2>/dev/null || true
    XORG_PID=""
    rm -rf "${XORG_DIR:-}"
  fi
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  fi
}

# How many pixels of an X capture differ from a picture of the same size.
unlike_pixels() {
  local changed
  changed=$(compare -metric AE -fuzz 5% "xwd:$1" "$2" null: 2>&1 || true)
  awk -v c="${changed%% *}" 'BEGIN { printf "%d", c }'
}

screen_settled() {
  local file=$1 limit=${2:-60} unlike=${3:-} pixels=${4:-0}
  local dir
  dir=$(mktemp -d)
  local deadline=$((SECONDS + limit))
  xwd -root -silent >"$dir/last.xwd"
  while [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.3
    xwd -root -silent >"$dir/now.xwd"
    # Two captures alike 0.3 s apart (a ticking countdown leaves no time for more on a
    # large screen), but for a blinking caret's few bytes (the password box has the focus
    # during a rest), and something drawn on the black root.
    if [ "$(cmp -l "$dir/last.xwd" "$dir/now.xwd" 2>/dev/null | head -n 257 | wc -l)" -le 256 ] &&
       [ "$(convert "xwd:$dir/now.xwd" -format %k info:)" -gt 1 ] &&
       { [ -z "$unlike" ] || [ "$(unlike_pixels "$dir/now.xwd" "$unlike")" -gt "$pixels" ]; }; then
      convert "xwd:$dir/now.xwd" "$file"
      rm -rf "$dir"
      return 0
    fi
    mv "$dir/now.xwd" "$dir/last.xwd"
  done
  rm -rf "$dir"
  echo "the display did not settle within $limit s" >&2
  return 1
}
