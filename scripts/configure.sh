#!/usr/bin/env bash
# Configures a build folder: one already made keeps its generator, a new one gets GENERATOR.
#   scripts/configure.sh BUILD_DIR GENERATOR [cmake arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1 generator=$2
shift 2
if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" "$@" >/dev/null
else
  cmake -S "$root" -B "$build" -G "$generator" "$@" >/dev/null
fi
