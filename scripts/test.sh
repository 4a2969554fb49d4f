#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine and runs every test: installs what is
# missing, then configures, builds and tests the dev and asan presets, then
# runs the fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
for preset in dev asan; do
  echo "== ${preset}: configure"
  cmake --preset "${preset}"
  echo "== ${preset}: build"
  cmake --build --preset "${preset}" --parallel "${jobs}"
  echo "== ${preset}: test"
  ctest --preset "${preset}" --parallel "${jobs}"
done
# The platform messages are outside input: a bounded libFuzzer run feeds
# them arbitrary texts.
scripts/fuzz.sh 30
echo "== all tests passed in dev and asan; the fuzz run found nothing"
