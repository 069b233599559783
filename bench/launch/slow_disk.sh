#!/usr/bin/env bash
# A first launch on a slow disk beside the same on a quick one, whole process, runs taken in turn:
# the app against the simulated cloud with three purifiers bound to it (each run a first launch in a
# fresh data folder, without a session bus) until the device list has painted their rows, once with
# libslow_sync.so preloaded (every fsync and fdatasync of the process waits PURIFIER_SLOW_SYNC_MS,
# 1000 by default) and once without. Prints each run, the medians with their ranges, and, run by
# run, the difference slow - quick and the ratio slow / quick.
#   bench/launch/slow_disk.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/rel}
runs=${2:-5}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
unset DBUS_SESSION_BUS_ADDRESS PURIFIER_PRIVATE_KEYRING
shim=$build/bench/launch/libslow_sync.so
[ -f "$shim" ] || { echo "no $shim: build the slow_sync target in $build" >&2; exit 1; }
# A build with AddressSanitizer wants its runtime first among the preloaded libraries.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0

# shellcheck source=../../scripts/lib/sim.sh
. "$root/scripts/lib/sim.sh"
# shellcheck source=stats.sh
. "$root/bench/launch/stats.sh"
# shellcheck source=first_launch.sh
. "$root/bench/launch/first_launch.sh"

first_launch_setup slowdisk "$build"
# Milliseconds of one first launch until the rows' paint, the preload given ("" for none).
run() {
  local ms
  read -r ms _ < <(first_launch env LD_PRELOAD="$1" "$build/bench/launch/bench_launch_startup" 3)
  echo "$ms"
}

run "" >/dev/null # warms the file cache: the first run of all would pay for it alone
slow_ms=() quick_ms=() difference=() time_ratio=()
for _ in $(seq "$runs"); do
  slow=$(run "$shim")
  quick=$(run "")
  slow_ms+=("$slow") quick_ms+=("$quick")
  difference+=($((slow - quick)))
  time_ratio+=("$(ratio "$slow" "$quick")")
done
echo "first launches without a session bus, $runs runs in turn; every sync on the slow disk takes ${PURIFIER_SLOW_SYNC_MS:-1000} ms"
echo "slow disk, rows painted (ms):  ${slow_ms[*]}  median $(summary "${slow_ms[@]}")"
echo "quick disk, rows painted (ms): ${quick_ms[*]}  median $(summary "${quick_ms[@]}")"
echo "difference slow - quick (ms), median of the runs' differences: $(summary "${difference[@]}") (goal at most 500)"
echo "ratio slow / quick, median of the runs' ratios: $(summary "${time_ratio[@]}")"
