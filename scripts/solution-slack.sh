#!/usr/bin/env bash
# How precisely each level's committed solution must be played: builds the
# measuring tool and runs it, by default over every level, printing per level
# the inputs, the tightest windows, how many windows are at most 2 and 5
# frames wide, and the timing bits. About a minute for every level on four
# cores; not part of the test run.
#   bash scripts/solution-slack.sh                       (every level)
#   bash scripts/solution-slack.sh [OPTIONS] ROOM...      (see solution-slack --help)
# BUILD_DIR names the build tree (default: build).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${BUILD_DIR:-build}"
cmake -S "$root" -B "$root/$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$root/$dir.configure.log" 2>&1 ||
  { cat "$root/$dir.configure.log"; exit 1; }
cmake --build "$root/$dir" -j 4 --target solution-slack > /dev/null
if [ $# -eq 0 ]; then set -- --levels; fi
exec "$root/$dir/solution-slack" "$@"
