#!/usr/bin/env bash
# Start-up to the first frame, whole process, several runs: the app against the simulated cloud with
# the demo's three purifiers (each run a first launch in a fresh data folder) beside a bare Qt
# Widgets window of the same size started the same way.
#   bench/launch/startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/dev}
runs=${2:-10}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

logs=$(mktemp -d "${TMPDIR:-/tmp}/purifier-startup.XXXXXX")
"$build/sim/purifier-sim" --http-port 0 --relay-port 0 --seed "$root/sim/demo-seed.json" >"$logs/ports" 2>/dev/null &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; rm -rf "$logs"' EXIT
for _ in $(seq 100); do grep -q '^relay ' "$logs/ports" && break; sleep 0.1; done
http_port=$(sed -n 's/^http 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' "$logs/ports")
relay_port=$(sed -n 's/^relay 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' "$logs/ports")
export PURIFIER_CLOUD_SERVER=127.0.0.1 PURIFIER_CLOUD_HTTPPORT=$http_port PURIFIER_CLOUD_RELAYPORT=$relay_port
export PURIFIER_WEATHER_HOST=127.0.0.1:$http_port PURIFIER_GEOCODER_HOST=127.0.0.1:$http_port
export PURIFIER_WIFI_SSID=Home-WiFi PURIFIER_WIFI_BSSID=a4:56:02:3c:7e:10
export PURIFIER_LOCATION_NMEAFILE=$root/scripts/demo-location.nmea

# Milliseconds from spawning the process to its exit at the first frame.
run_ms() {
  local home
  home=$(mktemp -d "$logs/home.XXXXXX")
  local start end
  start=$(date +%s%N)
  HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config "$build/bench/launch/bench_launch_startup" "$@" \
    >/dev/null 2>"$logs/last.err" || { echo "bench_launch_startup $* failed:" >&2; tail -5 "$logs/last.err" >&2; exit 1; }
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

app=() bare=()
for _ in $(seq "$runs"); do
  app+=("$(run_ms app)")
  bare+=("$(run_ms bare)")
done
app_median=$(printf '%s\n' "${app[@]}" | median)
bare_median=$(printf '%s\n' "${bare[@]}" | median)
echo "runs: $runs"
echo "device list first frame (ms): ${app[*]}  median $app_median"
echo "bare Qt window first frame (ms): ${bare[*]}  median $bare_median"
awk -v a="$app_median" -v b="$bare_median" 'BEGIN {printf "ratio app / bare: %.2f\n", a / b}'
