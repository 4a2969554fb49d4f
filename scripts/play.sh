#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the game and starts it. Any
# arguments go to kav-game (try --help), except --with-services: it starts
# kav-dev-services beside the game (the outside services on 127.0.0.1),
# points the service addresses at it and stops it when the game ends.
set -euo pipefail
# Relative arguments (--script mine.txt, --log-file run.log, --data-dir ...)
# name files where the caller stands: the game runs there, and only the
# set-up and the build happen in the repository.
caller="$PWD"
repo="$(cd "$(dirname "$0")/.." && pwd)"
cd "$repo"
game="$repo/build/release/host/kav-game"

with_services=0
game_args=()
for arg in "$@"; do
  if [[ "$arg" == "--with-services" ]]; then
    with_services=1
  else
    game_args+=("$arg")
  fi
done

scripts/install-deps.sh
cmake --preset release >/dev/null
if [[ $with_services == 0 ]]; then
  cmake --build --preset release --parallel "$(nproc)" --target kav-game
  cd "$caller"
  exec "$game" "${game_args[@]}"
fi

cmake --build --preset release --parallel "$(nproc)" --target kav-game kav-dev-services
services_log="$(mktemp -t kav-dev-services.XXXXXX)"
"$repo/build/release/tools/kav-dev-services" --port 0 >"$services_log" 2>&1 &
services_pid=$!
trap 'kill "$services_pid" 2>/dev/null || true; wait "$services_pid" 2>/dev/null || true' EXIT
address=""
for _ in $(seq 100); do
  address="$(sed -n 's/^kav-dev-services listening on //p' "$services_log")"
  [[ -n "$address" ]] && break
  sleep 0.05
done
if [[ -z "$address" ]]; then
  echo "kav-dev-services did not start:" >&2
  cat "$services_log" >&2
  exit 1
fi
echo "outside services on $address (requests: $services_log)"
export KAV_SWITCH_URL="$address/switch"
export KAV_IP_LOCATION_URL="$address"
export KAV_SWITCH_SERVICE_URL="$address"
export KAV_REPORT_URL="$address"
cd "$caller"
"$game" "${game_args[@]}"
