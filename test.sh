#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (in build/test).
# CI=true (.ci/run): the suite in build/ci under AddressSanitizer and UndefinedBehaviorSanitizer,
# with the ThreadSanitizer stage (scripts/tsan-stage.sh) and the fuzz stage (scripts/fuzz.sh
# --check) beside it. TSAN=true and FUZZ=true add either stage to the plain run; TSAN=false and
# FUZZ=false leave it out of CI's.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

if [ "${CI:-}" = "true" ]; then
  # -O1 and line tables: all a sanitizer report needs. The plain run builds the benchmarks.
  build=build/ci
  flags=(-DVELMARIN_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARIN_BENCH=OFF
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")
  while IFS='=' read -r name value; do
    case $name in '' | '#'*) continue ;; esac
    export "$name=${!name:-$value}"
  done <scripts/sanitizer-options.env
else
  build=build/test
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARIN_BENCH=ON)
fi

# The stages run beside the suite, each in a process group that ends with this script. The
# suite leaves out the four-thread entries of the programs the ThreadSanitizer stage runs
# (tests/CMakeLists.txt). The fuzz stage builds with clang at a lower priority, so that the
# suite's own build comes first.
stage="" stage_programs="" fuzz_stage=""
trap 'for group in $stage $fuzz_stage; do kill -- -"$group" 2>/dev/null || true; done' EXIT
if [ "${TSAN:-${CI:-false}}" = "true" ]; then
  stage_programs=$(scripts/tsan-stage.sh --programs)
  mkdir -p build/tsan
  set -m; scripts/tsan-stage.sh >build/tsan/stage.log 2>&1 & stage=$!; set +m
fi
if [ "${FUZZ:-${CI:-false}}" = "true" ]; then
  mkdir -p build/fuzzer
  set -m; nice -n 10 scripts/fuzz.sh --check >build/fuzzer/stage.log 2>&1 & fuzz_stage=$!; set +m
fi

cmake -S . -B "$build" -G Ninja "${flags[@]}" -DVELMARIN_TESTS=ON "-DVELMARIN_TSAN_STAGE_PROGRAMS=$stage_programs"
cmake --build "$build" -j "$(nproc)"
status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" || status=$?
if [ -n "$stage" ]; then
  wait "$stage" || status=1
  cat build/tsan/stage.log
fi
if [ -n "$fuzz_stage" ]; then
  if wait "$fuzz_stage"; then
    echo "Fuzz stage passed: $(tail -n 1 build/fuzzer/stage.log)"
  else
    status=1
    cat build/fuzzer/stage.log
    echo "Fuzz stage failed (log in build/fuzzer/stage.log)"
  fi
fi
exit "$status"
