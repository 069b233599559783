#!/usr/bin/env bash
# What quitting and killing leave behind, whole process: the app against the simulated cloud with
# three purifiers bound to it, without a session bus.
#
#   twice: a first launch with libslow_sync.so preloaded (every sync waits PURIFIER_SLOW_SYNC_MS,
#     20000 by default) gets SIGTERM AFTER_MS in (2000 by default) and SIGTERM again 1 s later;
#     prints the time from the first signal to the end of the process beside the baseline, the same
#     launch on the quick disk ended by one SIGTERM, the ratio, and how each process ended.
#   kills: KILLS launches (40 by default) into one home, with 50 ms syncs, each killed (SIGKILL) at a
#     random moment of its first 3 s, then one launch on the quick disk ended by SIGTERM; prints the
#     files a killed write left in the home (named as a temporary file of the file it wrote) beside
#     every file there, before the last launch and after it.
#
#   bench/launch/quit_leftovers.sh [BUILD_DIR] [twice|kills] [KILLS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/rel}
mode=${2:-twice}
kills=${3:-40}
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
first_launch_setup quitleftovers "$build"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Starts the app in the home $1 with the preload $2 ("" for none); sets app_pid.
start_app() {
  HOME=$1 XDG_DATA_HOME=$1/data XDG_CONFIG_HOME=$1/config LD_PRELOAD=$2 \
    "$build/src/purifier" >/dev/null 2>>"$logs/app.err" &
  app_pid=$!
}

# Waits for the app, at most 120 s; prints "MILLISECONDS_SINCE_$1 EXIT_STATUS".
wait_app() {
  local since=$1 status=0 tries=0
  while kill -0 "$app_pid" 2>/dev/null; do
    [ $((tries += 1)) -le 12000 ] || { kill -KILL "$app_pid"; echo "the app did not end in 120 s" >&2; exit 1; }
    sleep 0.01
  done
  wait "$app_pid" || status=$?
  echo "$(($(now_ms) - since)) $status"
}

# A first launch in a fresh home, signalled AFTER_MS in and, when $2 is "twice", again 1 s later.
quit_run() {
  local home signalled
  home=$(mktemp -d "$logs/home.XXXXXX")
  start_app "$home" "$1"
  sleep "$(awk "BEGIN { print $after / 1000 }")"
  signalled=$(now_ms)
  kill -TERM "$app_pid"
  if [ "$2" = twice ]; then
    sleep 1
    kill -TERM "$app_pid" 2>/dev/null || true
  fi
  wait_app "$signalled"
  rm -rf "$home"
}

# The files a killed write leaves: named as a temporary file (or folder) of a file, or what the
# settings library kept beside one of those.
leftovers() {
  find "$1" -mindepth 1 -printf '%P\n' | grep -E '\.[A-Za-z0-9]{6}(\.lock|\.[A-Za-z0-9]{6})?$' \
    | grep -vE '\.[A-Za-z0-9]{6}/.' | sort || true
}

case "$mode" in
twice)
  export PURIFIER_SLOW_SYNC_MS=${PURIFIER_SLOW_SYNC_MS:-20000}
  read -r slow slow_status < <(quit_run "$shim" twice)
  read -r quick quick_status < <(quit_run "" once)
  echo "first launches signalled ${after} ms in; every sync on the slow disk takes ${PURIFIER_SLOW_SYNC_MS} ms"
  echo "slow disk, SIGTERM twice 1 s apart, first signal to end (ms): $slow (exit status $slow_status)"
  echo "quick disk, SIGTERM once, signal to end (ms): $quick (exit status $quick_status)"
  echo "ratio slow twice / quick once: $(ratio "$slow" "$quick")"
  ;;
kills)
  export PURIFIER_SLOW_SYNC_MS=50
  home=$(mktemp -d "$logs/home.XXXXXX")
  for _ in $(seq "$kills"); do
    start_app "$home" "$shim"
    sleep "$(awk "BEGIN { srand(); print 0.2 + rand() * 2.8 }")"
    kill -KILL "$app_pid"
    wait "$app_pid" 2>/dev/null || true
  done
  before=$(leftovers "$home")
  start_app "$home" ""
  sleep 3
  kill -TERM "$app_pid"
  wait_app "$(now_ms)" >"$logs/last"
  read -r _ status <"$logs/last"
  left=$(leftovers "$home")
  echo "$kills launches killed at random in their first 3 s (50 ms syncs), then one launch ended by SIGTERM (exit status $status)"
  echo "files in the home after the kills: $(find "$home" -mindepth 1 -type f | wc -l)"
  echo "leftovers of killed writes after the kills: $(printf '%s' "$before" | grep -c . || true)"
  echo "leftovers of killed writes after the last launch: $(printf '%s' "$left" | grep -c . || true)"
  [ -z "$left" ] || printf '  %s\n' "${left//$'\n'/$'\n'  }"
  echo "the app's files after the last launch:"
  find "$home" -mindepth 1 -type f -printf '  %P\n' | sort
  ;;
*)
  echo "usage: $0 [BUILD_DIR] [twice|kills] [KILLS]" >&2
  exit 2
  ;;
esac
