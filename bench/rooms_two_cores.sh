#!/usr/bin/env bash
# Every room's drawn frame on two cores, as a small machine runs the game:
# bench/rooms_two_cores.sh [BENCH_BINARY] [CORES]
# (default build/bench/secondself_bench on cores 0,1). Prints one line per
# room and, last, the slowest room; the goal is under 25 ms a frame.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
binary="${1:-$root/build/bench/secondself_bench}"
cores="${2:-0,1}"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
taskset -c "$cores" "$binary" --benchmark_filter=BM_EveryRoomDrawn
