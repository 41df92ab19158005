#!/usr/bin/env bash
# Fails on an include that runs against the order of the game's folders.
#
# Each folder builds only on the folders of lower layers (and on the runtime,
# which builds on none of them); two folders of one layer know nothing of each
# other. The README's layout section shows the same order as a table.
#
# usage: check-layers.sh [SOURCE_DIR]   (default: the repository's src/)
set -euo pipefail
src="${1:-$(cd "$(dirname "$0")/.." && pwd)/src}"

declare -A layer=(
  [runtime]=0
  [shell]=1
  [player]=2
  [replay]=3
  [level]=4
  [progress]=5 [scenery]=5
)

# Includes still against the order, each to be turned around; none may be added.
pending=(
  player/hero_motion.cpp:level/enemy_walkers.h
  player/hero_motion.cpp:level/barrier.h
  player/hero_motion.cpp:level/enemy_runner.h
  player/hero_motion.cpp:level/switches.h
  player/hero_motion.cpp:replay/past_self.h
  player/ladders.h:level/wire.h
  player/player.cpp:scenery/camera.h
  player/player.cpp:progress/routing.h
  player/player.cpp:replay/doors.h
  player/player.cpp:replay/past_self.h
  player/player.cpp:replay/recording.h
  player/player.h:replay/recording.h
  replay/doors.cpp:progress/routing.h
  replay/past_self.cpp:level/enemy_walkers.h
)
declare -A seen=()
is_pending() {
  local p
  for p in "${pending[@]}"; do
    if [ "$p" = "$1" ]; then
      seen[$p]=1
      return 0
    fi
  done
  return 1
}

status=0
while IFS= read -r file; do
  from="${file#"$src"/}"
  from="${from%%/*}"
  [ -n "${layer[$from]+set}" ] || continue
  while IFS=: read -r line text; do
    to="$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([a-z_]+)\/.*/\1/' <<<"$text")"
    [ "$to" = "$from" ] && continue
    is_pending "${file#"$src"/}:$(sed -E 's/.*"(.*)".*/\1/' <<<"$text")" && continue
    if [ -z "${layer[$to]+set}" ]; then
      echo "${file#"$src"/}:$line: includes a folder of no layer: $text" >&2
      status=1
    elif [ "${layer[$to]}" -ge "${layer[$from]}" ]; then
      echo "${file#"$src"/}:$line: $from (layer ${layer[$from]}) includes $to (layer ${layer[$to]}): $text" >&2
      status=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' "$file" || true)
done < <(find "$src" -mindepth 2 -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

for p in "${pending[@]}"; do
  if [ -z "${seen[$p]+set}" ]; then
    echo "$p: turned around already; take it off the pending list" >&2
    status=1
  fi
done

if [ "$status" -ne 0 ]; then
  echo "check-layers: includes against the folder order (see the README's layout section)" >&2
fi
exit "$status"
