#!/usr/bin/env bash
# Installs everything the build, the tests and the demo need on a fresh Debian 12 machine.
# Idempotent: a second run only checks.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export DEBIAN_FRONTEND=noninteractive

# What changes the system (packages, apt's lists, locales) runs as root: directly, through
# sudo, or not at all, with a message that says so.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "setup: '$*' needs root: run scripts/setup.sh as root, or install sudo" >&2
    exit 1
  fi
}

packages=(
  cmake ninja-build dpkg-dev
  g++-mingw-w64-i686-posix mingw-w64-i686-dev
  wine wine32:i386 wine64
  xvfb xauth x11-apps imagemagick
  xserver-xorg-core xserver-xorg-video-dummy libxinerama1:i386 x11-utils
  openssl osslsigncode
  googletest
  fonts-dejavu-core fonts-wqy-microhei
  nsis icoutils
  locales
)

need_update=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root dpkg --add-architecture i386
  need_update=1
fi

# Source entries: a copy of the machine's own deb822 lists with Types: deb-src.
src_list=/etc/apt/sources.list.d/tamsel-deb-src.sources
if [ ! -f "$src_list" ]; then
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ "$f" = "$src_list" ] && continue
    grep -q '^Types:.*\bdeb\b' "$f" || continue
    # Only the distribution's own lists: those that name a Debian keyring.
    grep -q 'debian-archive-keyring' "$f" || continue
    sed -e 's/^Types:.*/Types: deb-src/' "$f" >>"$tmp"
    echo >>"$tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    classic=$(mktemp)
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$classic" || true
    [ -s "$classic" ] && as_root install -m 644 "$classic" /etc/apt/sources.list.d/tamsel-deb-src.list
    rm -f "$classic"
  fi
  as_root install -m 644 "$tmp" "$src_list"
  rm -f "$tmp"
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ] || [ "$need_update" -eq 1 ]; then
  as_root apt-get update -q
fi
if [ "${#missing[@]}" -gt 0 ]; then
  as_root apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Tests start programs with LANG=zh_CN.UTF-8 and the like: Wine takes the UI language
# from the C library's locale, which exists only once generated.
locales_missing=0
for loc in en_US zh_CN zh_TW zh_HK de_DE; do
  locale -a 2>/dev/null | grep -qix "$loc.utf8" || locales_missing=1
done
if [ "$locales_missing" -eq 1 ]; then
  for loc in en_US zh_CN zh_TW zh_HK de_DE; do
    grep -q "^$loc.UTF-8 UTF-8" /etc/locale.gen 2>/dev/null || echo "$loc.UTF-8 UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
  done
  as_root locale-gen >/dev/null
fi

# Library sources for the Windows build, unpacked into third_party/ (ignored by git).
mkdir -p "$root/third_party"
cd "$root/third_party"
for pkg in libjsoncpp pugixml; do
  if ! ls -d "$pkg"-*/ >/dev/null 2>&1 && ! ls -d "${pkg#lib}"-*/ >/dev/null 2>&1; then
    apt-get source -q "$pkg"
  fi
done
echo "setup: done"
