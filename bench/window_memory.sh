#!/usr/bin/env bash
# Resident memory of the window in every room, in MiB: the peak (VmHWM) and the
# steady figure (the median VmRSS over the second half of the run, before the
# exit frees anything).
# Usage: bash bench/window_memory.sh [BINARY] [FRAMES] [ROOM...]
# (SDL_VIDEODRIVER=offscreen and SDL_AUDIODRIVER=dummy unless set)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
binary="${1:-$root/build/secondself}"
frames="${2:-300}"
shift $(($# < 2 ? $# : 2))
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
save="$(mktemp -d)"
trap 'rm -rf "$save"' EXIT
rooms=("$@")
if [ ${#rooms[@]} -eq 0 ]; then
    for f in "$root"/assets/rooms/*.tmj; do rooms+=("$(basename "$f" .tmj)"); done
fi
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
printf '%-22s %10s %10s\n' room steady_MiB peak_MiB
for room in "${rooms[@]}"; do
    "$binary" --save-dir "$save" --room "$room" --frames "$frames" >/dev/null 2>&1 &
    pid=$!
    samples=() hwm=0
    while kill -0 "$pid" 2>/dev/null; do
        if s="$(grep -E '^Vm(RSS|HWM):' "/proc/$pid/status" 2>/dev/null)"; then
            samples+=("$(awk '/VmRSS/ { print $2 }' <<<"$s")")
            hwm="$(awk '/VmHWM/ { print $2 }' <<<"$s")"
        fi
        sleep 0.1
    done
    wait "$pid" || true
    # the second half of the samples, less the last three (the exit)
    n=$((${#samples[@]} - 3))
    steady="$(printf '%s\n' "${samples[@]:$((n / 2)):$((n - n / 2))}" | sort -n |
        awk '{ v[NR] = $1 } END { print NR ? v[int((NR + 1) / 2)] : 0 }')"
    printf '%-22s %10s %10s\n' "$room" "$(mib "$steady")" "$(mib "$hwm")"
done
