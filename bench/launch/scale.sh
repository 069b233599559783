#!/usr/bin/env bash
# The app, whole process, on its device list of N bound purifiers that each send a changing status
# record every 2 s (the relay's flood fault: power, mode, offline and online in turn), for N = 300,
# 1,000 and 3,000 beside N = 3 measured the same way in the same run, each with its log as it is by
# default ("on"), switched off ("off") and with the lines about every record turned on as well
# ("records": QT_LOGGING_RULES="*.records.debug=true"). Each run has a simulation of its own on
# free ports, a seed made here and a fresh data folder; all share a private keyring. After a warm-up,
# the app's CPU (user + system, % of one core) over a window from /proc/PID/stat, and its peak
# memory (VmHWM) when the window ends. Rounds take the sizes in turn; prints the medians, the ratios
# 1,000/300 and 3,000/1,000 (CPU, run by run), the memory ratio to 3 and the log's ratios to "off".
#   bench/launch/scale.sh [BUILD_DIR] [ROUNDS] [WINDOW_SECONDS] [WARMUP_SECONDS]
# Figures come from a release build of its own, without sanitizers:
#   cmake -S . -B build/rel -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build/rel --target purifier purifier-sim
# PURIFIER_SCALE_SIZES="3 300 1000 3000" picks the sizes (the first is the baseline),
# PURIFIER_SCALE_LOGS="on off records" the log's modes.
# Each size must be one the app holds: before the rounds, a size whose list reply from the simulated
# cloud is over what the app reads stops the benchmark with the largest size that fits
# (list_bound.sh; PURIFIER_HTTP_MAXREPLYBYTES, the app's own setting, moves the bound for both). Each run then checks
# its work: the stored list holds every purifier, the app refused no reply and no list, its relay
# link is up at the window's end, and with the records' lines on the list took at least half the
# online and offline reports the flood sent in the window. A run that fails a check stops the benchmark with what it found.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ -z "${PURIFIER_PRIVATE_KEYRING:-}" ]; then
  exec "$root/scripts/with-keyring" "$0" "$@"
fi
build=${1:-$root/build/rel}
rounds=${2:-3}
window=${3:-30}
warmup=${4:-10}
read -r -a sizes <<<"${PURIFIER_SCALE_SIZES:-3 300 1000 3000}"
read -r -a modes <<<"${PURIFIER_SCALE_LOGS:-on off records}"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
period_ms=2000
ticks=$(getconf CLK_TCK)

for program in "$build/src/purifier" "$build/sim/purifier-sim" "$build/bench/launch/bench_list_bounds"; do
  [ -x "$program" ] || {
    echo "no $program: build the purifier, purifier-sim and bench_list_bounds targets in $build" >&2
    exit 1
  }
done

# shellcheck source=../../scripts/lib/sim.sh
. "$root/scripts/lib/sim.sh"
# shellcheck source=stats.sh
. "$root/bench/launch/stats.sh"
# shellcheck source=list_bound.sh
. "$root/bench/launch/list_bound.sh"
reply_bound=$(list_reply_bound "$build")
logs=$(mktemp -d "${TMPDIR:-/tmp}/purifier-scale.XXXXXX")
sim_pid='' app_pid=''
stop() {
  for pid in "$app_pid" "$sim_pid"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  done
  app_pid='' sim_pid=''
}
trap 'stop; rm -rf "$logs"' EXIT

# Starts a simulation of that many purifiers (seed made here, once a size), its messages back to back
# and its own log off; sets sim_pid, sim_http_port and sim_relay_port, or stops this script with what
# the simulation said.
start_sim() {
  [ -f "$logs/seed-$1.json" ] || sim_seed_purifiers "$1" "$logs/seed-$1.json"
  PURIFIER_SIM_MESSAGEGAP=0 QT_LOGGING_RULES='purifier.*.debug=false' sim_start "$logs/ports" "$logs/sim.err" \
    "$build/sim/purifier-sim" --http-port 0 --relay-port 0 --seed "$logs/seed-$1.json"
  http_port=$sim_http_port relay_port=$sim_relay_port
}

alive() {
  kill -0 "$app_pid" 2>/dev/null || { echo "the app exited:" >&2; tail -5 "$logs/app.err" >&2; exit 1; }
  kill -0 "$sim_pid" 2>/dev/null || { echo "purifier-sim exited:" >&2; tail -5 "$logs/sim.err" >&2; exit 1; }
}

control() {
  "$build/sim/purifier-sim" --control "$http_port" "$@" >/dev/null
}

# Stops the benchmark with what a run found, and the app's last lines.
run_failed() {
  echo "$*" >&2
  tail -5 "$logs/app.err" >&2
  exit 1
}

# The purifiers of the list the app stored in that home.
listed() {
  local file=$1/data/purifier/Documents/machines.plist
  [ -f "$file" ] || { echo 0; return; }
  grep -o 'ZV[0-9]\{10\}' "$file" | sort -u | wc -l
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# One run of the app with SIZE purifiers, its log in that mode: sets result to "CPU_PERCENT PEAK_KB
# LINES_PER_SECOND". It runs in this shell, so that a failure stops the app and the simulation.
run() {
  local size=$1 log=$2 home rules=''
  start_sim "$size"
  home=$(mktemp -d "$logs/home.XXXXXX")
  case $log in
    off) rules='purifier.*.debug=false' ;;
    records) rules='*.records.debug=true' ;;
  esac
  HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config QT_LOGGING_RULES=$rules \
    PURIFIER_CLOUD_SERVER=127.0.0.1 PURIFIER_CLOUD_HTTPPORT=$http_port PURIFIER_CLOUD_RELAYPORT=$relay_port \
    PURIFIER_WEATHER_HOST=127.0.0.1:$http_port PURIFIER_WEATHER_FORECASTHOST=127.0.0.1:$http_port \
    PURIFIER_MAP_HOST=127.0.0.1:$http_port PURIFIER_GEOCODER_HOST=127.0.0.1:$http_port \
    PURIFIER_WIFI_SSID=Home-WiFi PURIFIER_WIFI_BSSID=a4:56:02:3c:7e:10 \
    PURIFIER_UDP_BROADCAST=127.255.255.255 PURIFIER_ACCESSPOINT_HOST=127.0.0.1 \
    PURIFIER_LOCATION_NMEAFILE=$root/scripts/demo-location.nmea \
    "$build/src/purifier" 2>"$logs/app.err" >/dev/null &
  app_pid=$!
  # The flood starts once the relay knows the app's id, at one record per purifier every period.
  for _ in $(seq 300); do
    alive
    curl -s "http://127.0.0.1:$http_port/sim/state" | grep -q '"relayApps":\["' && break
    sleep 0.1
  done
  control fault relay=flood "rate=$(awk -v n="$size" -v p="$period_ms" 'BEGIN {printf "%.3f", n * 1000 / p}')"
  sleep "$warmup"
  alive
  local stored
  stored=$(listed "$home")
  [ "$stored" -eq "$size" ] || run_failed "$size purifiers, log $log: the app's stored list holds $stored after ${warmup} s"
  if grep -E 'HTTP reply over [0-9]+ bytes not read|machines\.plist .*(kept|unreadable)' "$logs/app.err" >&2; then
    run_failed "$size purifiers, log $log: the app refused its list"
  fi
  local before after lines_before lines_after records_before records_after
  before=$(cpu_ticks "$app_pid")
  lines_before=$(wc -l <"$logs/app.err")
  records_before=$(grep -c '机器状态' "$logs/app.err" || true)
  sleep "$window"
  alive
  after=$(cpu_ticks "$app_pid")
  lines_after=$(wc -l <"$logs/app.err")
  records_after=$(grep -c '机器状态' "$logs/app.err" || true)
  curl -s "http://127.0.0.1:$http_port/sim/state" | grep -q '"relayApps":\["' \
    || run_failed "$size purifiers, log $log: the app's relay link was down at the window's end"
  # A purifier's every third record is an online or offline report, which the list logs as it
  # takes it: at least half of those the flood sent in the window.
  local reports=$((records_after - records_before)) least=$((size * window * 1000 / period_ms / 6))
  if [ "$log" = records ] && [ "$reports" -lt "$least" ]; then
    run_failed "$size purifiers, log $log: the list took $reports online reports in ${window} s (at least $least)"
  fi
  local peak
  peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$app_pid/status")
  stop
  rm -rf "$home"
  result=$(awk -v t=$((after - before)) -v hz="$ticks" -v w="$window" -v kb="$peak" \
    -v l=$((lines_after - lines_before)) 'BEGIN {printf "%.2f %d %.0f", 100 * t / hz / w, kb, l / w}')
}

# Every size before the rounds: one whose list the app would not read is no measurement of a list.
for size in "${sizes[@]}"; do
  start_sim "$size"
  list_fits "$size" "$http_port" "$reply_bound"
  stop
done

declare -A cpu kb lines
for round in $(seq "$rounds"); do
  for size in "${sizes[@]}"; do
    for log in "${modes[@]}"; do
      run "$size" "$log"
      read -r c k l <<<"$result"
      cpu[$size,$log]+="$c " kb[$size,$log]+="$k " lines[$size,$log]+="$l "
      echo "round $round: $size purifiers, log $log: ${c}% of a core, peak $k KB, $l log lines/s" >&2
    done
  done
done

base=${sizes[0]}
top=${sizes[$((${#sizes[@]} - 1))]}
echo "rounds: $rounds, sizes and log modes in turn; each purifier one changing record every $((period_ms / 1000)) s;" \
  "CPU over ${window} s after ${warmup} s; the app reads list replies up to $reply_bound bytes"
for size in "${sizes[@]}"; do
  for log in "${modes[@]}"; do
    read -r -a c <<<"${cpu[$size,$log]}"
    read -r -a k <<<"${kb[$size,$log]}"
    read -r -a l <<<"${lines[$size,$log]}"
    printf '%5d purifiers, log %-7s CPU %% of a core: %-20s median %6s   peak KB median %7s   log lines/s %s\n' \
      "$size" "$log" "${c[*]}" "$(printf '%s\n' "${c[@]}" | median)" "$(printf '%s\n' "${k[@]}" | median)" \
      "$(printf '%s\n' "${l[@]}" | median)"
  done
done
# The median of the ratios round by round: FIGURE at A in mode M over at B in mode N.
ratios() {
  local -n table=$1
  local i out=() x y
  read -r -a x <<<"${table[$2,$3]}"
  read -r -a y <<<"${table[$4,$5]}"
  for i in "${!x[@]}"; do out+=("$(ratio "${x[$i]}" "${y[$i]}")"); done
  printf '%s\n' "${out[@]}" | median
}
for log in "${modes[@]}"; do
  echo "log $log:"
  for i in $(seq 2 $((${#sizes[@]} - 1))); do
    a=${sizes[$i]} b=${sizes[$((i - 1))]}
    echo "  CPU ratio $a/$b: $(ratios cpu "$a" "$log" "$b" "$log") (goal at most $(ratio "$a" "$b"))"
  done
  echo "  CPU at $top: $(printf '%s\n' ${cpu[$top,$log]} | median)% of a core (goal at most 10)"
  echo "  peak memory ratio $top/$base: $(ratios kb "$top" "$log" "$base" "$log") (goal at most 1.5)"
done
for log in "${modes[@]}"; do
  [ "$log" = off ] && continue
  [[ " ${modes[*]} " == *" off "* ]] || break
  for size in "${sizes[@]}"; do
    goal=' (reported)'
    [ "$log" = on ] && [ "$size" = "$top" ] && goal=' (goal at most 1.2)'
    echo "log $log/off CPU ratio at $size: $(ratios cpu "$size" "$log" "$size" off)$goal"
  done
done
