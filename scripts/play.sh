#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the game and starts it. Any
# arguments go to kav-game (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --parallel "$(nproc)" --target kav-game
exec build/release/host/kav-game "$@"
