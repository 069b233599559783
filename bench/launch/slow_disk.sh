#!/usr/bin/env bash
# A first launch on a slow disk beside the same on a quick one, whole process, runs taken in turn:
# the app against the simulated cloud with three purifiers bound to it (each run a first launch in a
# fresh data folder, without a session bus) until the device list has painted their rows, once with
# libslow_sync.so preloaded (every fsync and fdatasync of the process waits PURIFIER_SLOW_SYNC_MS,
# 1000 by default) and once without. Prints each run, the medians with their ranges, and, run by
# run, the difference slow - quick and the ratio slow / quick.
# With "quit" it times the app's end instead: its window closed AFTER_MS in (2000 by default), the
# time from the close to the end of the process, once the disk writer has run what it was handed;
# a run whose files are not all written (the list, the user defaults, the phone's id) fails. With
# "quit-again" it times the same for a second launch: each run's data folder holds what a first
# launch on the quick disk left, its window closed once it had written everything.
#   bench/launch/slow_disk.sh [BUILD_DIR] [RUNS] [quit|quit-again]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/rel}
runs=${2:-5}
mode=${3:-rows}
case $mode in
  rows | quit | quit-again) ;;
  *) echo "usage: $0 [BUILD_DIR] [RUNS] [quit|quit-again]" >&2; exit 2 ;;
esac
after=${AFTER_MS:-2000}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
unset DBUS_SESSION_BUS_ADDRESS PURIFIER_PRIVATE_KEYRING

# shellcheck source=../../scripts/lib/sim.sh
. "$root/scripts/lib/sim.sh"
# shellcheck source=stats.sh
. "$root/bench/launch/stats.sh"
# shellcheck source=first_launch.sh
. "$root/bench/launch/first_launch.sh"
slow_sync_shim "$build"

first_launch_setup slowdisk "$build"
# A quit that left its writes undone would be a quick one: after each, the files of the first launch
# are there, the list with its three purifiers and the user defaults with the app's id.
wrote_everything() {
  local folder=$1/data/purifier
  [ -s "$folder/identifierForVendor" ] && grep -q '^app_id=' "$folder/Preferences/userdefaults.ini" \
    && [ "$(grep -o 'ZV[0-9]\{10\}' "$folder/Documents/machines.plist" | sort -u | wc -l)" -eq 3 ]
}
case $mode in
  quit | quit-again) first_launch_check=wrote_everything ;;
esac
# The files of a first launch on the quick disk, in the home given.
launched_before() {
  HOME=$1 XDG_DATA_HOME=$1/data XDG_CONFIG_HOME=$1/config timeout 30 "$build/bench/launch/bench_launch_quit" "$after" \
    >/dev/null 2>"$logs/last.err" && wrote_everything "$1"
}
[ "$mode" = quit-again ] && first_launch_before=launched_before
# Milliseconds of one first launch until the rows' paint, or from the window's close to the end, the
# preload given ("" for none).
run() {
  local ms
  if [ "$mode" != rows ]; then
    read -r ms _ < <(first_launch env LD_PRELOAD="$1" "$build/bench/launch/bench_launch_quit" "$after")
    echo $((ms - after))
  else
    read -r ms _ < <(first_launch env LD_PRELOAD="$1" "$build/bench/launch/bench_launch_startup" 3)
    echo "$ms"
  fi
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
what="rows painted"
[ "$mode" != rows ] && what="window closed ${after} ms in, close to end"
launches=first
[ "$mode" = quit-again ] && launches=second
echo "$launches launches without a session bus, $runs runs in turn; every sync on the slow disk takes ${PURIFIER_SLOW_SYNC_MS:-1000} ms"
echo "slow disk, $what (ms):  ${slow_ms[*]}  median $(summary "${slow_ms[@]}")"
echo "quick disk, $what (ms): ${quick_ms[*]}  median $(summary "${quick_ms[@]}")"
if [ "$mode" != rows ]; then
  echo "difference slow - quick (ms), median of the runs' differences: $(summary "${difference[@]}")"
else
  echo "difference slow - quick (ms), median of the runs' differences: $(summary "${difference[@]}") (goal at most 500)"
fi
echo "ratio slow / quick, median of the runs' ratios: $(summary "${time_ratio[@]}")"
