#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine and runs every test: installs what is
# missing, then configures, builds and tests the dev and asan presets, then
# runs the fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

# A test that needs a package (a font, SDL's stand-in drivers) fails here
# when the package is missing instead of skipping: a green run is a run of
# every test (tests/support/MissingDependency.h).
export KAV_TEST_REQUIRE_DEPENDENCIES=1

jobs=$(nproc)
for preset in dev asan; do
  echo "== ${preset}: configure"
  cmake --preset "${preset}"
  echo "== ${preset}: build"
  cmake --build --preset "${preset}" --parallel "${jobs}"
  echo "== ${preset}: test"
  # The drawing tests open GL windows: one virtual X display (Mesa's
  # software GL) serves them all.
  xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --preset "${preset}" --parallel "${jobs}" | tee "build/${preset}/ctest.log"
  # What is skipped is skipped by design, each with its reason.
  if grep -q "(Skipped)" "build/${preset}/ctest.log"; then
    echo "== ${preset}: skipped by design:"
    grep "(Skipped)" "build/${preset}/ctest.log"
  fi
done
# Everything the game reads from outside: a bounded libFuzzer run of each
# target feeds it arbitrary bytes (docs/fuzzing.md).
scripts/fuzz.sh 15
echo "== all tests passed in dev and asan; the fuzz run found nothing"
