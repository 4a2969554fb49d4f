#!/usr/bin/env bash
# Builds the libFuzzer targets with the `fuzz` preset (clang 14, fuzzer +
# AddressSanitizer + UndefinedBehaviorSanitizer) and runs each for a bounded
# time, as many at once as there are cores. Non-zero when any target finds a
# crash, undefined behaviour, a leak, a hang (an input over 10 s), one
# allocation over its malloc limit or a footprint over its RSS limit; the
# input that did it is left in build/fuzz/findings/<name>/ and the target's
# output in build/fuzz/logs/.
#
#   scripts/fuzz.sh [SECONDS] [NAME...]   (default 15 s per target; every target)
#   KAV_FUZZ_JOBS=N scripts/fuzz.sh       at most N targets at once (default: nproc)
#
# Every build/fuzz/fuzz/kav_fuzz_<name> is a target; fuzz/corpus/<name>/ holds
# its seeds, fuzz/<name>.dict its dictionary and fuzz/<name>.flags (one flag a
# line) what it sets differently from the flags below, when they exist.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-15}"
shift || true
build=build/fuzz
jobs="${KAV_FUZZ_JOBS:-$(nproc)}"

cmake --preset fuzz
cmake --build --preset fuzz --parallel "$(nproc)"

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for exe in "${build}"/fuzz/kav_fuzz_*; do
    names+=("${exe##*/kav_fuzz_}")
  done
fi

# One target: new inputs go to a corpus in the build folder; the seeds in
# fuzz/corpus are only read. Its exit code goes to <name>.rc.
run() {
  local name=$1
  local corpus="${build}/corpus/${name}" findings="${build}/findings/${name}"
  mkdir -p "${corpus}" "${findings}"
  local args=(
    -max_total_time="${seconds}"
    -max_len=20000
    -timeout=10
    -rss_limit_mb=1024
    -malloc_limit_mb=256
    -print_final_stats=1
    -artifact_prefix="${findings}/"
  )
  [ -f "fuzz/${name}.dict" ] && args+=(-dict="fuzz/${name}.dict")
  if [ -f "fuzz/${name}.flags" ]; then
    while read -r flag; do
      [ -n "${flag}" ] && [ "${flag#\#}" = "${flag}" ] && args+=("${flag}")
    done <"fuzz/${name}.flags"
  fi
  local seeds=()
  [ -d "fuzz/corpus/${name}" ] && seeds+=("fuzz/corpus/${name}")
  local rc=0
  "${build}/fuzz/kav_fuzz_${name}" "${args[@]}" "${corpus}" "${seeds[@]}" \
    >"${build}/logs/${name}.log" 2>&1 || rc=$?
  echo "${rc}" >"${build}/logs/${name}.rc"
}

# What a run did: executions, corpus entries/bytes, peak memory.
summary() {
  local log="${build}/logs/$1.log"
  local execs rss corp
  execs=$(grep -o 'stat::number_of_executed_units:[[:space:]]*[0-9]*' "${log}" | grep -o '[0-9]*$' || true)
  rss=$(grep -o 'stat::peak_rss_mb:[[:space:]]*[0-9]*' "${log}" | grep -o '[0-9]*$' || true)
  corp=$(grep -o 'corp: [0-9]*/[0-9]*[a-zA-Z]*' "${log}" | tail -n 1 || true)
  printf '%-22s %10s execs  %-20s peak %s MB\n' "$1" "${execs:-?}" "${corp:-corp: ?}" "${rss:-?}"
}

# A smaller quarantine of freed memory than AddressSanitizer's 256 MB keeps
# each target near 200 MB, so many run at once and growth stands out.
export ASAN_OPTIONS="quarantine_size_mb=64${ASAN_OPTIONS:+:${ASAN_OPTIONS}}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:${UBSAN_OPTIONS}}"

rm -rf "${build}/logs"
mkdir -p "${build}/logs"
echo "== fuzz: ${#names[@]} targets, ${seconds} s each, ${jobs} at once"
for name in "${names[@]}"; do
  if [ ! -x "${build}/fuzz/kav_fuzz_${name}" ]; then
    echo "== fuzz: no target kav_fuzz_${name}" >&2
    exit 2
  fi
  while [ "$(jobs -rp | wc -l)" -ge "${jobs}" ]; do
    wait -n || true
  done
  run "${name}" &
done
wait

failed=0
for name in "${names[@]}"; do
  summary "${name}"
  rc=$(cat "${build}/logs/${name}.rc" 2>/dev/null || echo missing)
  if [ "${rc}" != 0 ]; then
    failed=1
    echo "== fuzz: ${name} failed (exit ${rc}); its last lines:" >&2
    tail -n 40 "${build}/logs/${name}.log" >&2
    echo "== fuzz: inputs in ${build}/findings/${name}/:" >&2
    ls -l "${build}/findings/${name}/" >&2 || true
  fi
done
if [ "${failed}" != 0 ]; then
  echo "== fuzz: FINDINGS (see above)" >&2
  exit 1
fi
echo "== fuzz: no findings"
