# Starting the simulated cloud and purifiers from a script: sourced by scripts/run and the whole-process
# benchmarks (bench/launch/*.sh), which need the same start, wait and failure.
#
#   sim_start PORTS_FILE LOG_FILE PROGRAM [ARGS...]
#     Starts PROGRAM (purifier-sim) with ARGS in the background, its standard output to PORTS_FILE and
#     its log to LOG_FILE, and waits until it listens. Then sim_pid, sim_http_port and sim_relay_port
#     are set. When it exits first (an address or port of its seed is taken, a bad option), its own
#     last lines go to standard error and the calling script exits at once with 1; the same, after
#     stopping it, when it says nothing for a minute.
#
#   sim_app_environment
#     After sim_start: exports what the app needs to reach that simulation (the cloud's and the relay's
#     ports, the weather and geocoder hosts) and a fixed Wi-Fi network and position.
#
#   sim_seed_purifiers COUNT FILE
#     Writes a seed of COUNT purifiers, online and bound to every app, with no fixed address of its own.

sim_start() {
  local ports=$1 log=$2
  shift 2
  # Made here, before the background start opens it, so the wait below never looks for a missing file.
  : >"$ports"
  "$@" >"$ports" 2>"$log" &
  sim_pid=$!
  # The program prints "http 127.0.0.1:PORT" and "relay 127.0.0.1:PORT" once it listens.
  local tries=0
  until grep -q '^relay ' "$ports"; do
    if ! kill -0 "$sim_pid" 2>/dev/null; then
      wait "$sim_pid" 2>/dev/null || true
      tail -n 20 "$log" >&2
      echo "purifier-sim did not start (its log: $log)" >&2
      exit 1
    fi
    if [ $((tries += 1)) -gt 600 ]; then
      kill "$sim_pid" 2>/dev/null || true
      tail -n 20 "$log" >&2
      echo "purifier-sim did not listen within a minute (its log: $log)" >&2
      exit 1
    fi
    sleep 0.1
  done
  sim_http_port=$(sed -n 's/^http 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' "$ports")
  sim_relay_port=$(sed -n 's/^relay 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' "$ports")
  if [ -z "$sim_http_port" ] || [ -z "$sim_relay_port" ]; then
    echo "purifier-sim gave no ports:" >&2
    cat "$ports" >&2
    exit 1
  fi
}

sim_app_environment() {
  local root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  export PURIFIER_CLOUD_SERVER=127.0.0.1 PURIFIER_CLOUD_HTTPPORT=$sim_http_port PURIFIER_CLOUD_RELAYPORT=$sim_relay_port
  export PURIFIER_WEATHER_HOST=127.0.0.1:$sim_http_port PURIFIER_GEOCODER_HOST=127.0.0.1:$sim_http_port
  export PURIFIER_WIFI_SSID=Home-WiFi PURIFIER_WIFI_BSSID=a4:56:02:3c:7e:10
  export PURIFIER_LOCATION_NMEAFILE=$root/scripts/demo-location.nmea
}

sim_seed_purifiers() {
  awk -v n="$1" 'BEGIN {
    printf "{\"purifiers\": ["
    for (i = 0; i < n; i++)
      printf "%s{\"id\": \"ZV%010dPASS\", \"loca\": \"广州\", \"everyApp\": true}", (i ? "," : ""), i
    print "]}"
  }' >"$2"
}
