#!/usr/bin/env bash
# Builds the fuzz harnesses (fuzz/) with clang in build/fuzzer and runs each one
# for the given number of seconds, seeded with its committed inputs.
#
#   scripts/fuzz.sh [-j <jobs>] <seconds> [<harness>...]
#   scripts/fuzz.sh --check
#
# Installs what is missing first (scripts/install-deps.sh), so it runs on a
# fresh machine. Given no harness names it runs them all; -j runs that many
# side by side, one by default (the build takes every processor). Each harness
# fuzzes a scratch copy of fuzz/corpus/<name> in build/fuzzer/runs/<name>/, so
# the committed inputs stay as they are; what it finds (crash-*, leak-*,
# oom-*, timeout-*) lands in build/fuzzer/runs/<name>/findings/, its report in
# build/fuzzer/runs/<name>/log. A table of the runs ends the output: inputs
# run, inputs a second, and what was found. Exits 1 when a harness found
# something or failed to start, 2 on a wrong command line, and with the
# build's status when the build fails.
#
# --check is CI's fuzz stage (test.sh): it builds every harness and one test
# program (which reads the tests' precompiled header) as the fuzz build does,
# and runs each harness once over its committed inputs, without fuzzing, all
# side by side. It fails when anything does not build, a harness cannot start,
# or an input it once found trips it again.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: $0 [-j <jobs>] <seconds> [<harness>...]" >&2
  echo "       $0 --check" >&2
  exit 2
}

check=false jobs=1 seconds="" also=()
if [ "${1:-}" = "--check" ] && [ $# -eq 1 ]; then
  check=true jobs=$(nproc) also=(companions_tests)
  shift
else
  if [ "${1:-}" = "-j" ]; then
    [[ "${2:-}" =~ ^[1-9][0-9]*$ ]] || usage
    jobs=$2
    shift 2
  fi
  [[ "${1:-}" =~ ^[1-9][0-9]*$ ]] || usage
  seconds=$1
  shift
fi

fuzzer=build/fuzzer
# Every harness has a list fuzz/<name>.cmake beside its source.
all=()
for list in fuzz/*.cmake; do
  all+=("$(basename "$list" .cmake)")
done
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  names=("${all[@]}")
fi
for name in "${names[@]}"; do
  if [[ ! " ${all[*]} " =~ " $name " ]]; then
    echo "no harness $name; the harnesses: ${all[*]}" >&2
    exit 2
  fi
done

# The libraries are compiled in batches, which takes less than half the
# processor time of compiling them one by one (the same code: the sanitized
# suite is built that way too). A compile that has used 15 minutes of processor
# time, where the longest takes about one, has stopped compiling and fails the
# build; however long a loaded machine keeps it waiting does not count.
./scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B "$fuzzer" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARIN_FUZZ=ON \
  -DVELMARIN_TESTS=ON -DVELMARIN_BENCH=OFF -DVELMARIN_UNITY_LIBRARIES=ON -DVELMARIN_COMPILE_TIME_LIMIT=900
started=$SECONDS
cmake --build "$fuzzer" -j "$(nproc)" --target "${names[@]/#/fuzz_}" "${also[@]}"
built=$((SECONDS - started))

# One harness, in its own folder: a fresh copy of the committed inputs, the
# findings, the report and libFuzzer's exit status, 0 when it found nothing.
run() {
  local name=$1 folder=$fuzzer/runs/$1
  rm -rf "$folder"
  mkdir -p "$folder/corpus" "$folder/findings"
  if [ -d "fuzz/corpus/$name" ]; then
    cp -R "fuzz/corpus/$name/." "$folder/corpus/"
  fi
  local options=(-rss_limit_mb=2048 -print_final_stats=1 "-artifact_prefix=findings/")
  # Fuzzing, an input that runs for ten seconds is a finding; checking, on a
  # loaded machine, only one that hangs.
  if $check; then
    options+=(-runs=0 -timeout=300)
  else
    options+=("-max_total_time=$seconds" -timeout=10)
  fi
  local code=0
  (cd "$folder" && exec "../../fuzz/fuzz_$name" "${options[@]}" corpus) >"$folder/log" 2>&1 || code=$?
  echo "$code" >"$folder/status"
}

for name in "${names[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  run "$name" &
done
wait

status=0 failed=()
printf '%-24s %10s %10s  %s\n' harness inputs "inputs/s" found
for name in "${names[@]}"; do
  folder=$fuzzer/runs/$name
  inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$folder/log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$folder/log" | tail -1)
  found=$(ls "$folder/findings")
  if [ "$(cat "$folder/status" 2>/dev/null)" != 0 ]; then
    failed+=("$name")
    found=${found:-"nothing saved: see $folder/log"}
  fi
  printf '%-24s %10s %10s  %s\n' "$name" "${inputs:--}" "${rate:--}" "${found//$'\n'/ }"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing failed or found something in: ${failed[*]} (reports in $fuzzer/runs/<name>/log)"
  status=1
else
  echo "${#names[@]} harnesses ran and found nothing (the build took $built s, the runs $((SECONDS - started - built)) s)"
fi
exit "$status"
