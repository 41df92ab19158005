#!/usr/bin/env bash
# Sets up a fresh machine, builds, and runs every test: once in a normal build,
# once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
bash "$root/scripts/install-deps.sh"
export SDL_AUDIODRIVER=dummy

bash "$root/scripts/build.sh" build
(cd "$root/build" && ctest --output-on-failure -j "$jobs")

bash "$root/scripts/build.sh" build-asan -DSS_SANITIZE=ON -DSS_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Leak checks everywhere but in the tests that open a window: the GL and audio
# drivers SDL loads keep small allocations past SDL_Quit and unload before the
# leak check can name them ("Sdl" and "Picture" tests; all other checks stay on).
window_tests='Sdl|Picture'
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 ctest --output-on-failure -j "$jobs" -E "$window_tests")
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ctest --output-on-failure -j "$jobs" -R "$window_tests")
