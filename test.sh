#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
# With CI=true the suite is built and run under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

if [ "${CI:-}" = "true" ]; then
  build=build/ci
  # Line tables are all a sanitizer report needs; full debug information
  # adds about a fifth to every compile and makes every program far larger
  # to link.
  flags=(-DVELMARIN_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
else
  build=build/test
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi

jobs=$(nproc)
cmake -S . -B "$build" -G Ninja "${flags[@]}" -DVELMARIN_TESTS=ON -DVELMARIN_BENCH=ON
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
