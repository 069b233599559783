#!/usr/bin/env bash
# A second launch, whole process, with N stored purifiers beside the same with 3: each size has its
# own data folder, filled by one first launch that is not timed; then the runs take turns. Each run
# ends when the device list has painted its rows (all of them for 3, a screenful for N); one that
# has not within 60 s stops the benchmark, as does a size whose list the app would not read
# (list_bound.sh). Prints the medians and the ratios run by run (time and peak memory). It needs a
# keychain for the app id, so it runs itself inside scripts/with-keyring (a private one).
#   bench/launch/second_launch.sh [BUILD_DIR] [N] [RUNS]
#
# With N "capacity" the large folder holds the largest list the app writes instead (as many
# purifiers as the list holds, the longest names, as bench_list_read --capacity-list writes it),
# put back before each run, and the cloud lists 3 other purifiers, which the merge adds to it.
# Each run is timed twice: to the stored list's first rows painted, and to the merged rows
# painted, from the process's start to the paint (as the app stamps it; the event loop may run
# the merge before the process ends) with the peak memory at that paint; the goal is first rows
# within 500 ms of the 3-purifier list in under 100 MB more.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ -z "${PURIFIER_PRIVATE_KEYRING:-}" ]; then
  exec "$root/scripts/with-keyring" "$0" "$@"
fi
build=${1:-$root/build/rel}
count=${2:-1000}
runs=${3:-10}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

# shellcheck source=../../scripts/lib/sim.sh
. "$root/scripts/lib/sim.sh"
# shellcheck source=stats.sh
. "$root/bench/launch/stats.sh"
# shellcheck source=list_bound.sh
. "$root/bench/launch/list_bound.sh"
reply_bound=$(list_reply_bound "$build")

logs=$(mktemp -d "${TMPDIR:-/tmp}/purifier-second.XXXXXX")
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$logs"' EXIT

# Starts a simulation for that many purifiers; writes "HTTP_PORT RELAY_PORT" to its file.
start_sim() {
  sim_seed_purifiers "$1" "$logs/seed-$1.json"
  sim_start "$logs/ports-$1" "$logs/sim-$1.log" \
    "$build/sim/purifier-sim" --http-port 0 --relay-port 0 --seed "$logs/seed-$1.json"
  pids+=("$sim_pid")
  list_fits "$1" "$sim_http_port" "$reply_bound"
  echo "$sim_http_port $sim_relay_port" >"$logs/sim-$1"
}

# "MILLISECONDS PEAK_KB PAINT_MILLISECONDS PAINT_PEAK_KB" of one run of the app in the data folder
# of HOME against the sim of SIM purifiers, until ROWS rows (default SIM) are painted: to the
# process's end, and to the paint of those rows.
run() {
  local home=$1 sim=${2:-$1} rows=${3:-$1} http relay start end word painted painted_kb
  read -r http relay <"$logs/sim-$sim"
  if [ "$home" = capacity ] && [ -n "${capacity_stored:-}" ]; then
    cp "$logs/capacity.plist" "$capacity_stored"
  fi
  start=$(date +%s%N)
  HOME=$logs/home-$home XDG_DATA_HOME=$logs/home-$home/data XDG_CONFIG_HOME=$logs/home-$home/config \
    PURIFIER_CLOUD_SERVER=127.0.0.1 PURIFIER_CLOUD_HTTPPORT=$http PURIFIER_CLOUD_RELAYPORT=$relay \
    PURIFIER_WEATHER_HOST=127.0.0.1:$http PURIFIER_GEOCODER_HOST=127.0.0.1:$http \
    PURIFIER_WIFI_SSID=Home-WiFi PURIFIER_WIFI_BSSID=a4:56:02:3c:7e:10 \
    PURIFIER_LOCATION_NMEAFILE=$root/scripts/demo-location.nmea \
    timeout 60 /usr/bin/time -f %M -o "$logs/peak" "$build/bench/launch/bench_launch_startup" "$rows" \
    >"$logs/painted" 2>"$logs/last.err" || { echo "run of $home to $rows rows failed:" >&2; tail -5 "$logs/last.err" >&2; exit 1; }
  end=$(date +%s%N)
  read -r word painted painted_kb <"$logs/painted" || true
  [ "${word:-}" = painted ] || { echo "run of $home to $rows rows: no paint stamp" >&2; exit 1; }
  echo "$(((end - start) / 1000000)) $(tail -1 "$logs/peak") $(((painted - start) / 1000000)) $painted_kb"
}


if [ "$count" = capacity ]; then
  start_sim 3
  for home in 3 capacity; do
    mkdir -p "$logs/home-$home"
    run "$home" 3 3 >/dev/null # the first launch: registers and fills the store
  done
  # The list's folder, which the first launch makes (its own write of the list may not have
  # landed when the process ends at the paint).
  documents=$(find "$logs/home-capacity" -type d -name Documents)
  [ -d "$documents" ] || { echo "the first launch made no Documents folder" >&2; exit 1; }
  stored=$documents/machines.plist
  held=$("$build/bench/launch/bench_list_read" --capacity-list "$logs/capacity.plist")
  capacity_stored=$stored
  first_ms=() merged_ms=() few_ms=() first_kb=() merged_kb=() few_kb=() first_more=() merged_more=() first_kb_more=() merged_kb_more=()
  for _ in $(seq "$runs"); do
    read -r _ _ cms ckb < <(run capacity 3 "$held")
    read -r _ _ mms mkb < <(run capacity 3 $((held + 3)))
    read -r _ _ fms fkb < <(run 3)
    first_ms+=("$cms") first_kb+=("$ckb") merged_ms+=("$mms") merged_kb+=("$mkb") few_ms+=("$fms") few_kb+=("$fkb")
    first_more+=($((cms - fms))) merged_more+=($((mms - fms)))
    first_kb_more+=($((ckb - fkb))) merged_kb_more+=($((mkb - fkb)))
  done
  echo "runs: $runs, in turn; second launches"
  echo "$held stored purifiers (the capacity list), first rows painted (ms): ${first_ms[*]}  median $(summary "${first_ms[@]}")"
  echo "the same with the cloud's 3 merged in, $((held + 3)) rows painted (ms): ${merged_ms[*]}  median $(summary "${merged_ms[@]}")"
  echo "3 stored purifiers, rows painted (ms): ${few_ms[*]}  median $(summary "${few_ms[@]}")"
  echo "first rows, ms more than 3 purifiers, median of the runs: $(summary "${first_more[@]}") (goal under 500)"
  echo "merged rows, ms more than 3 purifiers, median of the runs: $(summary "${merged_more[@]}")"
  echo "peak memory (KB): first rows median $(summary "${first_kb[@]}"), merged median $(summary "${merged_kb[@]}"), 3 median $(summary "${few_kb[@]}")"
  echo "peak memory, KB more than 3 purifiers, median of the runs: first rows $(summary "${first_kb_more[@]}") (goal under 102400), merged $(summary "${merged_kb_more[@]}")"
  exit
fi

for size in 3 "$count"; do
  start_sim "$size"
  mkdir -p "$logs/home-$size"
  run "$size" >/dev/null # the first launch: registers and fills the store
done

many_ms=() few_ms=() many_kb=() few_kb=() time_ratio=() memory_ratio=()
for _ in $(seq "$runs"); do
  read -r mms mkb _ < <(run "$count")
  read -r fms fkb _ < <(run 3)
  many_ms+=("$mms") many_kb+=("$mkb") few_ms+=("$fms") few_kb+=("$fkb")
  time_ratio+=("$(ratio "$mms" "$fms")")
  memory_ratio+=("$(ratio "$mkb" "$fkb")")
done
echo "runs: $runs, in turn; second launches"
echo "$count stored purifiers, rows painted (ms): ${many_ms[*]}  median $(printf '%s\n' "${many_ms[@]}" | median)"
echo "3 stored purifiers, rows painted (ms):    ${few_ms[*]}  median $(printf '%s\n' "${few_ms[@]}" | median)"
echo "time ratio, median of the runs' ratios: $(printf '%s\n' "${time_ratio[@]}" | median) (goal at most 1.5)"
echo "peak memory (KB): $count median $(printf '%s\n' "${many_kb[@]}" | median), 3 median $(printf '%s\n' "${few_kb[@]}" | median)"
echo "memory ratio, median of the runs' ratios: $(printf '%s\n' "${memory_ratio[@]}" | median)"
