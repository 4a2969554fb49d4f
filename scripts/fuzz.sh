#!/usr/bin/env bash
# Builds the libFuzzer targets with the `fuzz` preset (clang 14, fuzzer +
# AddressSanitizer) and runs each for a bounded time. Non-zero when a target
# finds a crash, a leak or a hang; the input that did it is left in
# build/fuzz/findings/.
#
#   scripts/fuzz.sh [SECONDS]     (default 30 per target)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-30}"
build=build/fuzz

cmake --preset fuzz
cmake --build --preset fuzz --parallel "$(nproc)"

# New inputs go to a corpus in the build folder; the seeds in fuzz/corpus
# are only read.
run() {
  local target=$1 name=$2
  local corpus="${build}/corpus/${name}" findings="${build}/findings/${name}"
  mkdir -p "${corpus}" "${findings}"
  echo "== fuzz: ${target} for ${seconds} s"
  "${build}/fuzz/${target}" \
    -max_total_time="${seconds}" \
    -max_len=20000 \
    -timeout=10 \
    -print_final_stats=1 \
    -dict="fuzz/${name}.dict" \
    -artifact_prefix="${findings}/" \
    "${corpus}" "fuzz/corpus/${name}"
}

run kav_fuzz_platform_messages platform_messages
echo "== fuzz: no findings"
