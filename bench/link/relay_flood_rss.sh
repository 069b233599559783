#!/usr/bin/env bash
# The app's resident memory while the relay floods its link: three purifiers, the relay sending
# their status records at RATE messages a second back to back (no gap between messages), the app on
# its device list. One sample of the app's RSS every 10 s goes to OUT ("seconds KB" per line); at the
# end it prints the first sample (at 10 s), the one half-way and the last, and the growth over the
# second half of the run. It needs a keychain for the app id, so it runs itself inside
# scripts/with-keyring (a private one).
#   bench/link/relay_flood_rss.sh [BUILD_DIR] [SECONDS] [RATE] [OUT]
# PURIFIER_FLOOD_WRAP is put before the app's command: "$PWD/bench/link/stall_every.sh 30 20" stops the
# app 20 s in every 30 s, a reader that falls behind (what it has not read must not pile up in it).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ -z "${PURIFIER_PRIVATE_KEYRING:-}" ]; then
  exec "$root/scripts/with-keyring" "$0" "$@"
fi
build=${1:-$root/build/rel}
seconds=${2:-600}
rate=${3:-1000}
out=${4:-$PWD/relay-flood-rss.txt}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# shellcheck source=../../scripts/lib/sim.sh
. "$root/scripts/lib/sim.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/purifier-flood.XXXXXX")
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$work"' EXIT

# Three purifiers online and bound to every app, nothing on the local network, the flood on from
# the start, messages back to back.
sim_seed_purifiers 3 "$work/plain.json"
python3 - "$work/plain.json" "$rate" >"$work/seed.json" <<'EOF'
import json, sys
seed = json.load(open(sys.argv[1]))
seed["faults"] = {"relay": "flood", "rate": float(sys.argv[2])}
print(json.dumps(seed, ensure_ascii=False))
EOF
PURIFIER_SIM_MESSAGEGAP=0 sim_start "$work/ports" "${PURIFIER_FLOOD_SIM_LOG:-/dev/null}" \
  "$build/sim/purifier-sim" --http-port 0 --relay-port 0 --seed "$work/seed.json"
pids+=("$sim_pid")
http=$sim_http_port
relay=$sim_relay_port

mkdir -p "$work/home"
HOME=$work/home XDG_DATA_HOME=$work/home/data XDG_CONFIG_HOME=$work/home/config \
  PURIFIER_CLOUD_SERVER=127.0.0.1 PURIFIER_CLOUD_HTTPPORT=$http PURIFIER_CLOUD_RELAYPORT=$relay \
  PURIFIER_WEATHER_HOST=127.0.0.1:$http PURIFIER_WEATHER_FORECASTHOST=127.0.0.1:$http \
  PURIFIER_MAP_HOST=127.0.0.1:$http PURIFIER_GEOCODER_HOST=127.0.0.1:$http \
  PURIFIER_WIFI_SSID=Home-WiFi PURIFIER_WIFI_BSSID=a4:56:02:3c:7e:10 \
  PURIFIER_LOCATION_NMEAFILE=$root/scripts/demo-location.nmea \
  ${PURIFIER_FLOOD_WRAP:-} "$build/src/purifier" >/dev/null 2>&1 &
app=$!
pids+=("$app")

: >"$out"
for ((t = 10; t <= seconds; t += 10)); do
  sleep 10
  kill -0 "$app" 2>/dev/null || { echo "the app ended after $t s" >&2; exit 1; }
  echo "$t $(awk '/^VmRSS:/ {print $2}' "/proc/$app/status")" >>"$out"
done

# The flood must have reached the app: its link to the relay is up at the end.
curl -s "http://127.0.0.1:$http/sim/state" | grep -q '"relayApps":\["' \
  || { echo "the app had no relay link at the end: the flood did not reach it" >&2; exit 1; }

# The half-way sample: the one nearest to half the run.
awk -v half=$((seconds / 2)) '
  NR == 1 {first = $1}
  {at[$1] = $2; last = $1; if (!mid || ($1 <= half)) mid = $1}
  END {
    printf "RSS (KB): at %d s %d, at %d s %d, at %d s %d\n", first, at[first], mid, at[mid], last, at[last]
    printf "growth from %d s to %d s: %.1f%%\n", mid, last, 100 * (at[last] - at[mid]) / at[mid]
  }' "$out"
echo "samples: $out"
