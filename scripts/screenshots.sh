#!/usr/bin/env bash
# Writes a picture of every room: its first frames, and a moment of play where
# the room has a solution script. Usage: scripts/screenshots.sh [OUT_DIR] [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/screenshots}"
build="${2:-$root/build}"
mkdir -p "$out"
# The game runs from a scratch folder, so both paths are made absolute first.
out="$(cd "$out" && pwd)"
build="$(cd "$build" 2>/dev/null && pwd)" || { echo "no build folder $build (bash scripts/build.sh)" >&2; exit 1; }
game="$build/secondself"
[ -x "$game" ] || { echo "build the game first (bash scripts/build.sh)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The game saves progress as it plays: keep those files with the pictures' scratch
# work, never in the player's own save folder.
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SECONDSELF_SAVE_DIR="$work/saves"
mkdir -p "$work/saves"
rooms=$(python3 -c 'import re,sys; print(" ".join(re.findall(r"\"(\w+)\"", open(sys.argv[1]).read().split("names = {")[1].split("};")[0])))' "$root/src/shell/rooms.cpp")
for room in $rooms; do
  (cd "$work" && "$game" --room "$room" --frames 3 --unpaced --screenshot "$out/$room-start.png" >/dev/null 2>&1) ||
    echo "no picture of $room" >&2
  solution="$root/assets/rooms/solutions/$room.txt"
  if [ -f "$solution" ]; then
    (cd "$work" && "$game" --room "$room" --input "$solution" --frames 150 --unpaced --screenshot "$out/$room-play.png" >/dev/null 2>&1) || true
  fi
  echo "$room"
done
echo "pictures in $out"
