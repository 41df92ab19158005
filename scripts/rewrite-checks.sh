#!/usr/bin/env bash
# Pins the simulation anew after a change that is meant to alter it: rewrites
# the check file beside every solution script (assets/rooms/solutions/*.check),
# the rooms' sprite sheet lists (assets/rooms/room_sheets.txt)
# and the digests of the golden traces (tests/golden/trace_digests.txt) from
# what the game does now, then replays everything against the new files.
# Review the diff before committing it: every file that changed is a run that
# now goes differently.
#   bash scripts/rewrite-checks.sh [BUILD_DIR]     (default: build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-build}"
export SDL_AUDIODRIVER=dummy
bash "$root/scripts/build.sh" "$dir"
tests="$root/$dir/tests/secondself_tests"
pinned='*CheckFiles.*:*GoldenSoak.*:GoldenLevels.*:RoomSheetLists.*'
SS_REWRITE_CHECKS=1 "$tests" --gtest_filter="$pinned" --gtest_brief=1
"$tests" --gtest_filter="$pinned" --gtest_brief=1
git -C "$root" status --short -- assets/rooms/solutions assets/rooms/room_sheets.txt tests/golden
