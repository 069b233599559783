#!/usr/bin/env bash
# Start-up, whole process, several runs taken in turn: the app against the simulated cloud with three
# purifiers bound to it (each run a first launch in a fresh data folder) until the device list has painted
# their rows, beside a bare Qt Widgets window showing one line of Chinese text in the app's font
# until its first paint. Both are measured twice: without a session bus (no secret service, so the
# keychain is not there) and inside a private session bus with an unlocked keyring
# (scripts/with-keyring), as on a desktop. Prints each run, the medians and ranges, and the ratios
# run by run (time and peak memory).
#   bench/launch/startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

if [ "${1:-}" != --setting ]; then
  build=${1:-$root/build/rel}
  runs=${2:-10}
  env -u DBUS_SESSION_BUS_ADDRESS -u PURIFIER_PRIVATE_KEYRING "$0" --setting "without a session bus" "$build" "$runs"
  echo
  "$root/scripts/with-keyring" "$0" --setting "with a session bus and a secret service" "$build" "$runs"
  exit
fi
setting=$2
build=$3
runs=$4
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

# shellcheck source=../../scripts/lib/sim.sh
. "$root/scripts/lib/sim.sh"
# shellcheck source=stats.sh
. "$root/bench/launch/stats.sh"
# shellcheck source=first_launch.sh
. "$root/bench/launch/first_launch.sh"

first_launch_setup startup "$build"

app_ms=() bare_ms=() app_kb=() bare_kb=() time_ratio=() memory_ratio=()
for _ in $(seq "$runs"); do
  read -r ams akb < <(first_launch "$build/bench/launch/bench_launch_startup" 3)
  read -r bms bkb < <(first_launch "$build/bench/launch/bench_launch_bare")
  app_ms+=("$ams") app_kb+=("$akb") bare_ms+=("$bms") bare_kb+=("$bkb")
  time_ratio+=("$(ratio "$ams" "$bms")")
  memory_ratio+=("$(ratio "$akb" "$bkb")")
done
echo "$setting: $runs runs, in turn"
echo "device list with three purifiers painted (ms): ${app_ms[*]}  median $(summary "${app_ms[@]}")"
echo "bare window with one line of Chinese (ms):      ${bare_ms[*]}  median $(summary "${bare_ms[@]}")"
echo "time ratio app / bare, median of the runs' ratios: $(summary "${time_ratio[@]}") (goal at most 1.6)"
echo "peak memory (KB): app median $(summary "${app_kb[@]}"), bare median $(summary "${bare_kb[@]}")"
echo "memory ratio app / bare, median of the runs' ratios: $(summary "${memory_ratio[@]}") (goal at most 1.3)"
