#!/usr/bin/env bash
# Runs a command as this very process and stops it for STALL seconds in every PERIOD seconds
# (SIGSTOP, then SIGCONT): a reader that falls behind now and then, for the relay flood benchmark.
#   PURIFIER_FLOOD_WRAP="bench/link/stall_every.sh 30 20" bench/link/relay_flood_rss.sh ...
#   bench/link/stall_every.sh PERIOD STALL COMMAND [ARGS...]
set -euo pipefail
period=$1 stall=$2
shift 2
if ! [ "$period" -gt "$stall" ] 2>/dev/null || ! [ "$stall" -gt 0 ]; then
  echo "stall_every.sh: PERIOD must be a whole number of seconds above STALL, STALL above 0" >&2
  exit 2
fi
self=$$
(
  while sleep $((period - stall)); do
    kill -STOP "$self" 2>/dev/null || exit 0
    sleep "$stall"
    kill -CONT "$self" 2>/dev/null || exit 0
  done
) &
exec "$@"
