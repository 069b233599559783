#!/usr/bin/env bash
# A burst of N list changes of M rows beside one change (bench_list_burst), with libslow_sync.so
# preloaded so that the syncs are counted; each sync waits PURIFIER_SLOW_SYNC_MS (0 by default: the
# disk's own time). The log goes to LOG (/dev/null by default).
#   bench/launch/list_burst.sh [BUILD_DIR] [N] [M]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/rel}
shim=$build/bench/launch/libslow_sync.so
[ -f "$shim" ] || { echo "no $shim: build the slow_sync target in $build" >&2; exit 1; }
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0
PURIFIER_SLOW_SYNC_MS=${PURIFIER_SLOW_SYNC_MS:-0} LD_PRELOAD=$shim \
  "$build/bench/launch/bench_list_burst" "${2:-1000}" "${3:-1000}" 2>"${LOG:-/dev/null}"
