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
  local marker="$WINEPREFIX/.tamsel-prefix-ready"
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
  # Daemons started here (wineserver, services, explorer) must not inherit our output
  # pipes, or whoever reads them (ctest, a CI log) waits for them forever.
  wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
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
