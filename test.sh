#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
# With CI=true the suite is built and run under AddressSanitizer and
# UndefinedBehaviorSanitizer. With TSAN=true the programs that paint frames
# are then built and run under ThreadSanitizer with four painting threads
# (a second build of every library below the game: not yet part of CI, whose
# time from a cold cache it would push past its budget).
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

if [ "${CI:-}" = "true" ]; then
  build=build/ci
  # Line tables are all a sanitizer report needs; full debug information
  # adds about a fifth to every compile and makes every program far larger
  # to link. -O1 compiles faster than -O2 and still runs the instrumented
  # code well enough for the suite.
  flags=(-DVELMARIN_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")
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

if [ "${TSAN:-}" = "true" ]; then
  # The frame is painted in bands on several threads: the programs that paint
  # frames (and the game itself, for its sample play) are built a second time
  # with ThreadSanitizer, at -O1 and with line tables only, and run with four
  # painting threads. Only those targets and the libraries under them are built.
  tsan=build/tsan
  cmake -S . -B "$tsan" -G Ninja -DVELMARIN_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    -DVELMARIN_TESTS=ON -DVELMARIN_BENCH=OFF
  cmake --build "$tsan" -j "$jobs" --target screen_tests layers_tests game_tests velmarin_sys
  export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
  export VELMARIN_THREADS=4
  # The three suites and the sample play run side by side, each into a log of
  # its own that is shown when it fails. The X tools are installed above, so
  # the sample play fails rather than skips where one is missing.
  # A command started in the background of a script inherits SIGINT ignored,
  # and so would the games the suites start, which then keep it ignored: the
  # suites get it back at its default. A test that forks a copy of a process
  # with threads running, which then starts threads of its own, stays out:
  # ThreadSanitizer cannot follow such a copy (it runs in the other stages).
  names=() pids=()
  for suite in screen layers game; do
    (cd "$tsan/tests/$suite" && exec env --default-signal=INT "./${suite}_tests" \
      --gtest_filter='-X11*:*.DISABLED_*:ResumeTest.AGameKilledWhileWritingItsExitDataLeavesEveryFileReadable' \
      --gtest_brief=1) >"$tsan/$suite.log" 2>&1 &
    names+=("$suite") pids+=($!)
  done
  tests/game/XvfbSamplePlayCheck.sh "$tsan/programs/velmarin_sys/velmarin_sys" "$tsan/xvfb_sample_play" \
    >"$tsan/sample_play.log" 2>&1 &
  names+=(sample_play) pids+=($!)
  failed=()
  for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
      failed+=("${names[$i]}")
      cat "$tsan/${names[$i]}.log"
    fi
  done
  if [ ${#failed[@]} -gt 0 ]; then
    echo "ThreadSanitizer stage failed: ${failed[*]}"
    exit 1
  fi
  unset VELMARIN_THREADS
fi
