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

status=0
while IFS= read -r file; do
  from="${file#"$src"/}"
  from="${from%%/*}"
  [ -n "${layer[$from]+set}" ] || continue
  while IFS=: read -r line text; do
    to="$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([a-z_]+)\/.*/\1/' <<<"$text")"
    [ "$to" = "$from" ] && continue
    if [ -z "${layer[$to]+set}" ]; then
      echo "${file#"$src"/}:$line: includes a folder of no layer: $text" >&2
      status=1
    elif [ "${layer[$to]}" -ge "${layer[$from]}" ]; then
      echo "${file#"$src"/}:$line: $from (layer ${layer[$from]}) includes $to (layer ${layer[$to]}): $text" >&2
      status=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' "$file" || true)
done < <(find "$src" -mindepth 2 -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if [ "$status" -ne 0 ]; then
  echo "check-layers: includes against the folder order (see the README's layout section)" >&2
fi
exit "$status"
