#!/usr/bin/env bash
# Sets up a fresh machine, builds the game and starts it. Extra arguments go to the game.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" build -DSS_TESTS=OFF -DSS_BENCH=OFF
exec "$root/build/secondself" "$@"
