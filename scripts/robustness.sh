#!/usr/bin/env bash
# The long robustness run: the generators of broken settings files, command lines and skins
# with many more cases and other seeds than the bounded run of the test suite, then the
# whole-day run checked against the Wine prefix's registry files as well.
#   scripts/robustness.sh [scale] [first seed] [number of seeds]
# scale multiplies every generator's case count (default 10); seeds default to 2, 3, 4
# (the test suite uses seed 1). BUILD_DIR overrides ./build. Logs go to BUILD_DIR/robustness/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
scale=${1:-10}
first_seed=${2:-2}
seeds=${3:-3}
logs=$build/robustness
generators="cmdline_fuzz_test settings_fuzz_test warvel_cmdline_test tamsel_cmdline_test skin_damage_test"
day=day_leaves_no_trace_test

bash "$root/scripts/setup.sh"
bash "$root/scripts/configure.sh" "$build" Ninja
# shellcheck disable=SC2086
cmake --build "$build" -j"$(nproc)" --target $generators kill_recovery_test $day desktop_keeper

# shellcheck source=wine-env.sh
. "$root/scripts/wine-env.sh"
wine_session "$build"
wine_keep_desktop "$build/bin/desktop_keeper.exe"
mkdir -p "$logs"

# Larger files than the bounded run: up to 4 MB in the corpus, 16 MB for the growth check
# (both can be set in the environment).
export TAMSEL_FUZZ_SCALE=$scale
export TAMSEL_FUZZ_MAX_LARGE=${TAMSEL_FUZZ_MAX_LARGE:-$((4 << 20))}
export TAMSEL_FUZZ_LINEAR_MAX=${TAMSEL_FUZZ_LINEAR_MAX:-$((16 << 20))}
status=0
for seed in $(seq "$first_seed" $((first_seed + seeds - 1))); do
  for test in $generators; do
    log=$logs/$test-seed$seed.log
    echo "seed $seed: $test"
    TAMSEL_FUZZ_SEED=$seed wine "$build/bin/$test.exe" </dev/null >"$log" 2>&1 || { status=1; echo "  FAILED (see $log)"; }
    grep -hE '^\[(cmdline|settings|warvel|tamsel|skin)\]|FAILED  \]' "$log" | sed 's/^/  /' || true
  done
done
wine "$build/bin/kill_recovery_test.exe" </dev/null >"$logs/kill_recovery.log" 2>&1 || { status=1; echo "kill recovery FAILED"; }
grep -hE '^\[kill\]|^  (running|killed|new start|after)' "$logs/kill_recovery.log" || true

# The registry files: the wineserver writes them when it stops. A stop before and after
# the whole day gives two saved states to compare.
wineserver -k >/dev/null 2>&1 || true
wineserver -w || true
for f in system user userdef; do cp "$WINEPREFIX/$f.reg" "$logs/$f.reg.before"; done
wine_prefix_ready
wine "$build/bin/$day.exe" </dev/null >"$logs/day.log" 2>&1 || { status=1; echo "whole day FAILED (see $logs/day.log)"; }
grep -h '^\[day\]' "$logs/day.log" || true
wineserver -k >/dev/null 2>&1 || true
wineserver -w || true

# Compared key by key, without what is Wine's own bookkeeping:
#  - the header lines ("WINE REGISTRY Version 2", ";; All keys relative to ...", "#arch=...");
#  - the modification time after each key name and the "#time=" line below it;
#  - the display adapter's class key, whose "DriverDateData" Wine's display driver rewrites
#    at every start of the prefix's desktop;
#  - per user, "Software\Wine\Temporary System Parameters", session-only system parameters.
for f in system user userdef; do
  python3 - "$logs/$f.reg.before" "$WINEPREFIX/$f.reg" "$f.reg" <<'PY' || status=1
import re, sys
BOOKKEEPING = (
    r"System\\CurrentControlSet\\Control\\Class\\{4D36E968-E325-11CE-BFC1-08002BE10318}\\0000",
)
def load(path):
    keys, current = {}, None
    with open(path, encoding="utf-8", errors="surrogateescape") as file:
        for line in file.read().split("\n"):
            if line.startswith(("WINE REGISTRY Version", ";;", "#arch=", "#time=")):
                continue
            match = re.match(r"^\[(.*)\](?: \d+)?$", line)
            if match:
                current = match.group(1)
                keys.setdefault(current, [])
            elif current is not None and line:
                keys[current].append(line)
    return {k: v for k, v in keys.items()
            if k not in BOOKKEEPING and "Software\\\\Wine\\\\Temporary System Parameters" not in k}
before, after = load(sys.argv[1]), load(sys.argv[2])
changes = [("added", k) for k in after if k not in before] + \
          [("removed", k) for k in before if k not in after] + \
          [("changed", k) for k in before if k in after and before[k] != after[k]]
print(f"[registry] {sys.argv[3]}: {len(before)} keys compared, {len(changes)} differ")
for kind, key in sorted(changes):
    print(f"  {kind}: {key}")
sys.exit(1 if changes else 0)
PY
done
exit $status
