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
# purifiers as the list holds, the longest names, as `bench_list_read --write-case capacity`
# writes it), put back before each run, and the cloud lists 3 other purifiers, which the merge adds to it.
# Each run is timed twice: to the stored list's first rows painted, and to the merged rows
# painted, from the process's start to the paint (as the app stamps it; the event loop may run
# the merge before the process ends) with the peak memory at that paint; the goal is first rows
# within 500 ms of the 3-purifier list in under 100 MB more.
#
# With N "cases" each of bench_list_read's lists (`bench_list_read --cases`; or only the CASEs
# named after RUNS) is put back as the stored list before each of its runs, each run beside a run
# with 3 stored purifiers, against a cloud of 3 purifiers:
#   bench/launch/second_launch.sh [BUILD_DIR] cases [RUNS] [CASE...]
# A run waits for as many rows as the list's dictionaries (what the device list makes of it), or,
# for a list the reader refuses (kept aside) or one with none, for the cloud's 3 rows, which come
# later than the stored list's would. Per case it prints the first rows' time and its difference and
# ratio to the 3-purifier runs, the peak memory at that paint and its difference, and the rows the
# list showed; a run that paints nothing, shows fewer rows, or whose refused list the app did not
# report unreadable stops the benchmark.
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

# The list put back before each run of a data folder: put_back[HOME]="SOURCE STORED_PATH".
declare -A put_back=()

# "MILLISECONDS PEAK_KB PAINT_MILLISECONDS PAINT_PEAK_KB ROWS_SHOWN" of one run of the app in the
# data folder of HOME against the sim of SIM purifiers, until ROWS rows (default SIM) are painted:
# to the process's end, and to the paint of those rows.
run() {
  local home=$1 sim=${2:-$1} rows=${3:-$1} http relay start end word painted painted_kb shown source stored
  read -r http relay <"$logs/sim-$sim"
  if [ -n "${put_back[$home]:-}" ]; then
    read -r source stored <<<"${put_back[$home]}"
    rm -f "$stored".* # copies kept aside and leftovers of earlier runs
    cp "$source" "$stored"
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
  read -r word painted painted_kb shown <"$logs/painted" || true
  [ "${word:-}" = painted ] || { echo "run of $home to $rows rows: no paint stamp" >&2; exit 1; }
  [ "${shown:-0}" -ge "$rows" ] || { echo "run of $home to $rows rows: painted with ${shown:-no} rows" >&2; exit 1; }
  echo "$(((end - start) / 1000000)) $(tail -1 "$logs/peak") $(((painted - start) / 1000000)) $painted_kb $shown"
}

# A sim of 3 purifiers, and the data folders of 3 and of HOME each filled by a first launch against
# it; sets `stored` to HOME's list, in the folder the first launch makes (its own write of the list
# may not have landed when the process ends at the paint).
beside_three() {
  local home
  start_sim 3
  for home in 3 "$1"; do
    mkdir -p "$logs/home-$home"
    run "$home" 3 3 >/dev/null # the first launch: registers and fills the store
  done
  documents=$(find "$logs/home-$1" -type d -name Documents)
  [ -d "$documents" ] || { echo "the first launch made no Documents folder" >&2; exit 1; }
  stored=$documents/machines.plist
}

if [ "$count" = capacity ]; then
  beside_three capacity
  held=$("$build/bench/launch/bench_list_read" --write-case capacity "$logs/capacity.plist")
  put_back[capacity]="$logs/capacity.plist $stored"
  first_ms=() merged_ms=() few_ms=() first_kb=() merged_kb=() few_kb=() first_more=() merged_more=() first_kb_more=() merged_kb_more=()
  for _ in $(seq "$runs"); do
    out=$(run capacity 3 "$held"); read -r _ _ cms ckb _ <<<"$out"
    out=$(run capacity 3 $((held + 3))); read -r _ _ mms mkb _ <<<"$out"
    out=$(run 3); read -r _ _ fms fkb _ <<<"$out"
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

if [ "$count" = cases ]; then
  shift $(($# < 3 ? $# : 3))
  reader=$build/bench/launch/bench_list_read
  names=("$@")
  [ ${#names[@]} -gt 0 ] || mapfile -t names < <("$reader" --cases | cut -d' ' -f1)
  [ ${#names[@]} -gt 0 ] || { echo "bench_list_read names no cases" >&2; exit 1; }
  beside_three case
  # A list of no rows, or refused, shows the cloud's 3 as the folder's own list would: that the app
  # reads the list from where the cases are put is seen once, with one of more rows.
  held=$("$reader" --write-case 3000 "$logs/case.plist")
  put_back[case]="$logs/case.plist $stored"
  run case 3 "$held" >/dev/null
  echo "runs: $runs per case, each beside a second launch with 3 stored purifiers, in turn;"
  echo "first rows painted, from the process's start; peak memory at that paint (goal: under 500 ms and 102400 KB more)"
  missed=()
  for name in "${names[@]}"; do
    held=$("$reader" --write-case "$name" "$logs/case.plist")
    size_kb=$(($(stat -c %s "$logs/case.plist") / 1024))
    put_back[case]="$logs/case.plist $stored"
    if [ "$held" = refused ] || [ "$held" -eq 0 ]; then
      rows=3 # the cloud's purifiers, merged into an empty list
    else
      rows=$held
    fi
    case_ms=() few_ms=() ms_more=() ms_ratio=() case_kb=() kb_more=() shown=()
    for _ in $(seq "$runs"); do
      out=$(run case 3 "$rows"); read -r _ _ cms ckb crows <<<"$out"
      if [ "$held" = refused ] && ! grep -q "machines.plist unreadable" "$logs/last.err"; then
        echo "case $name: the app did not report the refused list unreadable" >&2
        exit 1
      fi
      out=$(run 3); read -r _ _ fms fkb _ <<<"$out"
      case_ms+=("$cms") few_ms+=("$fms") case_kb+=("$ckb") shown+=("$crows")
      ms_more+=($((cms - fms))) ms_ratio+=("$(ratio "$cms" "$fms")") kb_more+=($((ckb - fkb)))
    done
    if [ "$held" = refused ]; then
      showed="kept aside, showed the cloud's $(printf '%s\n' "${shown[@]}" | median) rows"
    elif [ "$held" -eq 0 ]; then
      showed="no purifiers, showed the cloud's $(printf '%s\n' "${shown[@]}" | median) rows"
    else
      showed="showed $(printf '%s\n' "${shown[@]}" | median) rows"
    fi
    more=$(printf '%s\n' "${ms_more[@]}" | median)
    kb=$(printf '%s\n' "${kb_more[@]}" | median)
    verdict=meets
    if awk -v m="$more" -v k="$kb" 'BEGIN {exit !(m >= 500 || k >= 102400)}'; then
      verdict=MISSES
      missed+=("$name")
    fi
    echo "$name ($size_kb KiB): $showed"
    echo "  first rows (ms): ${case_ms[*]}  median $(summary "${case_ms[@]}"); 3 purifiers median $(summary "${few_ms[@]}")"
    echo "  ms more: median $(summary "${ms_more[@]}"), ratio median $(printf '%s\n' "${ms_ratio[@]}" | median);" \
      "peak at paint median $(summary "${case_kb[@]}") KB, KB more median $(summary "${kb_more[@]}"): $verdict"
  done
  echo "cases missing the goal: ${missed[*]:-none}"
  exit
fi

for size in 3 "$count"; do
  start_sim "$size"
  mkdir -p "$logs/home-$size"
  run "$size" >/dev/null # the first launch: registers and fills the store
done

many_ms=() few_ms=() many_kb=() few_kb=() time_ratio=() memory_ratio=()
for _ in $(seq "$runs"); do
  out=$(run "$count"); read -r mms mkb _ <<<"$out"
  out=$(run 3); read -r fms fkb _ <<<"$out"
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
