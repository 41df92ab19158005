#!/usr/bin/env bash
# Resident memory of the window in every room, in MiB: the peak (VmHWM) and the
# steady figure (the median VmRSS over the second half of the run, before the
# exit frees anything). Each room is run RUNS times (default 3) and the figures
# are given as min/median/max; the machine's load is printed before and after.
# Usage: bash bench/window_memory.sh [BINARY] [FRAMES] [ROOM...]
#        bash bench/window_memory.sh --playthrough [BINARY] [TESTS_BINARY]
# The playthrough plays the whole game's route (the input script the
# playthrough test writes) unpaced and prints the median, the 95th percentile
# and the largest of the samples after the first second, and the peak.
# (SDL_VIDEODRIVER=offscreen and SDL_AUDIODRIVER=dummy unless set)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
runs="${RUNS:-3}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
# min/median/max of the numbers on standard input, in MiB
spread() { sort -n | awk '{ v[NR] = $1 } END { printf "%.1f/%.1f/%.1f", v[1] / 1024, v[int((NR + 1) / 2)] / 1024, v[NR] / 1024 }'; }

# Runs the game with the arguments given, sampling its memory every 0.1 s:
# leaves the VmRSS samples (KiB) in $samples and the peak in $hwm.
sample() {
    "$@" >/dev/null 2>&1 &
    local pid=$!
    samples=() hwm=0
    while kill -0 "$pid" 2>/dev/null; do
        if s="$(grep -E '^Vm(RSS|HWM):' "/proc/$pid/status" 2>/dev/null)"; then
            samples+=("$(awk '/VmRSS/ { print $2 }' <<<"$s")")
            hwm="$(awk '/VmHWM/ { print $2 }' <<<"$s")"
        fi
        sleep 0.1
    done
    wait "$pid" || true
}

playthrough() {
    local binary="${1:-$root/build/secondself}" tests="${2:-$root/build/tests/secondself_tests}"
    SS_PLAYTHROUGH_SCRIPT="$scratch/route.txt" "$tests" --gtest_filter='Playthrough.*' >/dev/null
    export SECONDSELF_COMMUNITY_URL=  # the end screen must not start a real browser
    echo "load: $(uptime)"
    printf '%-12s %10s %10s %10s %10s\n' run median_MiB p95_MiB most_MiB peak_MiB
    for run in $(seq 1 "$runs"); do
        rm -rf "$scratch/save" && mkdir -p "$scratch/save"
        sample "$binary" --save-dir "$scratch/save" --input "$scratch/route.txt" \
            --frames 12000 --unpaced
        printf '%s\n' "${samples[@]:10}" | sort -n >"$scratch/sorted"
        local n
        n="$(wc -l <"$scratch/sorted")"
        printf '%-12s %10s %10s %10s %10s\n' "$run" "$(mib "$(sed -n "$(((n + 1) / 2))p" "$scratch/sorted")")" \
            "$(mib "$(sed -n "$(((n * 95 + 99) / 100))p" "$scratch/sorted")")" \
            "$(mib "$(tail -1 "$scratch/sorted")")" "$(mib "$hwm")"
    done
    echo "load: $(uptime)"
}

if [ "${1:-}" = "--playthrough" ]; then
    shift
    playthrough "$@"
    exit 0
fi

binary="${1:-$root/build/secondself}"
frames="${2:-300}"
shift $(($# < 2 ? $# : 2))
rooms=("$@")
if [ ${#rooms[@]} -eq 0 ]; then
    for f in "$root"/assets/rooms/*.tmj; do rooms+=("$(basename "$f" .tmj)"); done
fi
echo "load: $(uptime)"
printf '%-22s %18s %18s %5s\n' room steady_MiB peak_MiB runs
for room in "${rooms[@]}"; do
    steadies=() peaks=()
    for run in $(seq 1 "$runs"); do
        mkdir -p "$scratch/save"
        sample "$binary" --save-dir "$scratch/save" --room "$room" --frames "$frames"
        # the second half of the samples, less the last three (the exit)
        n=$((${#samples[@]} - 3))
        steadies+=("$(printf '%s\n' "${samples[@]:$((n / 2)):$((n - n / 2))}" | sort -n |
            awk '{ v[NR] = $1 } END { print NR ? v[int((NR + 1) / 2)] : 0 }')")
        peaks+=("$hwm")
    done
    printf '%-22s %18s %18s %5s\n' "$room" "$(printf '%s\n' "${steadies[@]}" | spread)" \
        "$(printf '%s\n' "${peaks[@]}" | spread)" "$runs"
done
echo "load: $(uptime)"
