# First launches for the whole-process start-up benchmarks (startup.sh, slow_disk.sh), which source
# this file after scripts/lib/sim.sh and stats.sh.
#
#   first_launch_setup NAME BUILD_DIR
#     Makes the folder of the runs ($logs, removed at exit) and starts a simulation of three purifiers
#     bound to every app, which the app's environment then reaches.
#
#   first_launch COMMAND [ARGS...]
#     Prints "MILLISECONDS PEAK_KB" of one run of the command in a fresh data folder, from spawning
#     it to its exit. A run that does not end within 30 s fails the benchmark rather than waiting for
#     ever. With first_launch_check set to a function's name, that function is given the data
#     folder's home once the run has ended, and the benchmark fails when it fails. With
#     first_launch_before set to a function's name, that function is given the home before the run
#     and untimed (to leave what an earlier launch left there), and the benchmark fails when it fails.

#   slow_sync_shim BUILD_DIR
#     Sets $shim to the build's slow_sync library (preloaded to make every sync slow), or fails.

slow_sync_shim() {
  shim=$1/bench/launch/libslow_sync.so
  [ -f "$shim" ] || { echo "no $shim: build the slow_sync target in $1" >&2; exit 1; }
  # A build with AddressSanitizer wants its runtime first among the preloaded libraries.
  export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0
}

first_launch_setup() {
  logs=$(mktemp -d "${TMPDIR:-/tmp}/purifier-$1.XXXXXX")
  sim_pid=
  trap '[ -z "$sim_pid" ] || { kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null; } || true; rm -rf "$logs"' EXIT
  sim_seed_purifiers 3 "$logs/seed.json"
  sim_start "$logs/ports" "$logs/sim.log" "$2/sim/purifier-sim" --http-port 0 --relay-port 0 --seed "$logs/seed.json"
  sim_app_environment
}

first_launch() {
  local home start end
  home=$(mktemp -d "$logs/home.XXXXXX")
  if [ -n "${first_launch_before:-}" ] && ! "$first_launch_before" "$home"; then
    echo "$first_launch_before did not prepare $home:" >&2
    tail -5 "$logs/last.err" >&2
    exit 1
  fi
  start=$(date +%s%N)
  HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config timeout 30 /usr/bin/time -f %M -o "$logs/peak" "$@" \
    >/dev/null 2>"$logs/last.err" || { echo "$* failed:" >&2; tail -5 "$logs/last.err" >&2; exit 1; }
  end=$(date +%s%N)
  if [ -n "${first_launch_check:-}" ] && ! "$first_launch_check" "$home"; then
    echo "$* did not do its work:" >&2
    tail -5 "$logs/last.err" >&2
    exit 1
  fi
  rm -rf "$home"
  echo "$(((end - start) / 1000000)) $(tail -1 "$logs/peak")"
}
