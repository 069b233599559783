# Whether the app holds a list of a given size, for the whole-process benchmarks (scale.sh,
# second_launch.sh), which source this file: a size whose list reply is over what the app reads
# (its setting http/maxReplyBytes, as bench_list_bounds prints it in this environment) would show
# no rows, and measure an empty list.
#
#   list_reply_bound BUILD_DIR
#     Prints the most bytes of a list reply the app reads; PURIFIER_HTTP_MAXREPLYBYTES (the app's
#     own setting) changes it for the app and for this check alike.
#
#   list_fits SIZE HTTP_PORT BOUND
#     With a simulation of SIZE purifiers on HTTP_PORT: returns when its list reply is within BOUND
#     bytes; otherwise says so, with the largest size that fits, and exits the calling script with 1.

list_reply_bound() {
  local bound
  bound=$("$1/bench/launch/bench_list_bounds" | awk '$1 == "reply" {print $2}')
  [ -n "$bound" ] || { echo "bench_list_bounds gave no reply bound" >&2; exit 1; }
  echo "$bound"
}

list_fits() {
  local size=$1 port=$2 bound=$3 bytes
  # Any phone is bound to every purifier of a seed made by sim_seed_purifiers.
  bytes=$(curl -s -o /dev/null -w '%{size_download}' \
    "http://127.0.0.1:$port/zever/user/getApparatus.do?u=0123456789abcdef0123456789abcdef")
  [ "${bytes:-0}" -gt 0 ] || { echo "$size purifiers: no list reply from the simulated cloud" >&2; exit 1; }
  if [ "$bytes" -gt "$bound" ]; then
    echo "$size purifiers: the list reply is $bytes bytes, over the $bound bytes the app reads" \
      "(http/maxReplyBytes): sizes up to $((bound * size / bytes)) fit, or set PURIFIER_HTTP_MAXREPLYBYTES" >&2
    exit 1
  fi
}
