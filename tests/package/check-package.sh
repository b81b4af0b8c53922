#!/usr/bin/env bash
# Builds the ZIP and the NSIS installer with cpack and checks what they ship, then runs the
# installer and its uninstaller silently in the test harness's Wine prefix (WINEPREFIX and
# DISPLAY come from scripts/test.sh).
#   check-package.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# What one folder must hold to run, and nothing else.
expected=$( { printf '%s\n' Tamsel.exe Warvel.exe DuiLib.dll
              (cd "$source/skin" && find . -type f | sed 's|^\./|skin/|'); } | LC_ALL=C sort)

# Compares the files under a folder with the expected list and with the built files.
check_folder() {
  local what=$1 dir=$2 extra=${3:-}
  local actual want
  actual=$(cd "$dir" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
  want=$( { echo "$expected"; if [ -n "$extra" ]; then echo "$extra"; fi; } | LC_ALL=C sort)
  if [ "$actual" = "$want" ]; then pass "$what holds exactly the run-time files"
  else fail "$what content differs:"; diff <(echo "$want") <(echo "$actual") >&2 || true; fi
  local f
  for f in Tamsel.exe Warvel.exe DuiLib.dll; do
    cmp -s "$dir/$f" "$build/bin/$f" || fail "$what: $f is not the built one"
  done
  while IFS= read -r f; do
    case $f in skin/*) cmp -s "$dir/$f" "$source/$f" || fail "$what: $f differs from the source" ;; esac
  done <<<"$expected"
}

if ! cpack --config "$build/CPackConfig.cmake" -G "ZIP;NSIS" -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log" >&2
  exit 1
fi
zip=$(ls "$out"/Tamsel-*-win32.zip)
installer=$(ls "$out"/Tamsel-*-win32.exe)
pass "cpack made $(basename "$zip") and $(basename "$installer")"

# The ZIP: a single folder Tamsel/ (unpacked inside the browser's folder).
if cmake -E tar tf "$zip" | grep -v '^Tamsel/' | grep -q .; then
  fail "the ZIP has entries outside Tamsel/"
fi
mkdir "$out/zip"
(cd "$out/zip" && cmake -E tar xf "$zip")
check_folder "the ZIP's Tamsel/" "$out/zip/Tamsel"

# The installer, silent, to its default folder: <Program Files>\Zelvo\Tamsel.
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zelvo Tamsel'
uninstall_string() {
  wine reg query "$key" /v UninstallString 2>/dev/null </dev/null | tr -d '\r' |
    sed -n 's/^ *UninstallString *REG_SZ *//p'
}
# A run that failed half-way must not make the installer ask about an old version.
wine reg delete "$key" /f </dev/null >/dev/null 2>&1 || true
rm -rf "$WINEPREFIX/drive_c/Program Files/Zelvo" "$WINEPREFIX/drive_c/Program Files (x86)/Zelvo"

wine "$installer" /S </dev/null >"$out/install.log" 2>&1 || fail "the installer ended with $?"
uninstaller=$(uninstall_string)
uninstaller=${uninstaller//\"/}
if [[ "$uninstaller" =~ ^C:\\Program\ Files(\ \(x86\))?\\Zelvo\\Tamsel\\Uninstall\.exe$ ]]; then
  pass "installed in ${uninstaller%\\Uninstall.exe}"
  dir=$(winepath -u "${uninstaller%\\Uninstall.exe}" 2>/dev/null </dev/null)
  check_folder "the installed folder" "$dir" Uninstall.exe

  # The uninstaller copies itself away and returns at once: wait for it to finish.
  wine "$uninstaller" /S </dev/null >"$out/uninstall.log" 2>&1 || true
  for _ in $(seq 1 150); do
    [ ! -e "$dir" ] && [ -z "$(uninstall_string)" ] && break
    sleep 0.2
  done
  if [ -e "$dir" ]; then fail "the uninstaller left $dir"; else pass "the uninstaller removed the folder"; fi
  if [ -n "$(uninstall_string)" ]; then fail "the uninstaller left its registry entry"; else pass "the uninstaller removed its registry entry"; fi
else
  fail "no uninstaller registered in the expected folder (UninstallString: '$uninstaller')"
fi

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
