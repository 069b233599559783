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

logs=$(mktemp -d "${TMPDIR:-/tmp}/purifier-startup.XXXXXX")
sim_pid=
trap '[ -z "$sim_pid" ] || { kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null; } || true; rm -rf "$logs"' EXIT
sim_seed_purifiers 3 "$logs/seed.json"
sim_start "$logs/ports" "$logs/sim.log" "$build/sim/purifier-sim" --http-port 0 --relay-port 0 --seed "$logs/seed.json"
export PURIFIER_CLOUD_SERVER=127.0.0.1 PURIFIER_CLOUD_HTTPPORT=$sim_http_port PURIFIER_CLOUD_RELAYPORT=$sim_relay_port
export PURIFIER_WEATHER_HOST=127.0.0.1:$sim_http_port PURIFIER_GEOCODER_HOST=127.0.0.1:$sim_http_port
export PURIFIER_WIFI_SSID=Home-WiFi PURIFIER_WIFI_BSSID=a4:56:02:3c:7e:10
export PURIFIER_LOCATION_NMEAFILE=$root/scripts/demo-location.nmea

# "MILLISECONDS PEAK_KB" of one run, from spawning the process to its exit. A run that does not reach
# its frame within 30 s fails the benchmark rather than waiting for ever.
run() {
  local home start end
  home=$(mktemp -d "$logs/home.XXXXXX")
  start=$(date +%s%N)
  HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config timeout 30 /usr/bin/time -f %M -o "$logs/peak" "$@" \
    >/dev/null 2>"$logs/last.err" || { echo "$* failed:" >&2; tail -5 "$logs/last.err" >&2; exit 1; }
  end=$(date +%s%N)
  rm -rf "$home"
  echo "$(((end - start) / 1000000)) $(tail -1 "$logs/peak")"
}

range() { sort -g | awk 'NR == 1 {min = $1} {max = $1} END {print min "-" max}'; }
summary() { printf '%s\n' "$@" | median | tr '\n' ' '; printf '(range %s)' "$(printf '%s\n' "$@" | range)"; }

app_ms=() bare_ms=() app_kb=() bare_kb=() time_ratio=() memory_ratio=()
for _ in $(seq "$runs"); do
  read -r ams akb < <(run "$build/bench/launch/bench_launch_startup" 3)
  read -r bms bkb < <(run "$build/bench/launch/bench_launch_bare")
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
