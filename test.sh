#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
# With CI=true (what CI runs, through .ci/run) the suite is built in build/ci
# and run under AddressSanitizer and UndefinedBehaviorSanitizer, and the
# ThreadSanitizer stage runs beside it: the programs that paint frames (screen,
# layers and game, and the game itself for the sample play) are built a second
# time in build/tsan with ThreadSanitizer and run with four painting threads.
# TSAN=true adds the stage to the plain run; TSAN=false leaves it out of CI's.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

if [ "${CI:-}" = "true" ]; then
  build=build/ci
  # Line tables are all a sanitizer report needs; full debug information
  # adds about a fifth to every compile and makes every program far larger
  # to link. -O1 compiles faster than -O2 and still runs the instrumented
  # code well enough for the suite (the test sources themselves are compiled
  # at -O0: tests/CMakeLists.txt).
  # The benchmarks are built by the plain run below (nothing here runs them,
  # and compiling them under the sanitizers took a tenth of the build).
  flags=(-DVELMARIN_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
    -DVELMARIN_BENCH=OFF)
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
else
  build=build/test
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARIN_BENCH=ON)
fi
tsan_stage=${TSAN:-${CI:-false}}
[ "$tsan_stage" = "true" ] || tsan_stage=false

jobs=$(nproc)
tsan=build/tsan
tsan_suites=(screen layers game)
tsan_programs=("${tsan_suites[@]/%/_tests}")
tsan_targets=("${tsan_programs[@]}" velmarin_sys)
# The stage's runs (run_tsan below) leave out a test that forks a copy of a
# process with threads running, which then starts threads of its own:
# ThreadSanitizer cannot follow such a copy. They leave out the check that a
# movie's sound reaches the device in time too: it is about the decoder
# module, not painting, and under ThreadSanitizer the device writes silence
# between late buffers on a busy machine. And they leave out the games the
# game suite starts that end before any window of theirs exists, so never
# paint a frame: each such start costs seconds under ThreadSanitizer. All of
# them run in the sanitized suite.
tsan_left_out=(ResumeTest.AGameKilledWhileWritingItsExitDataLeavesEveryFileReadable
  ProgramModules.TheMoviePlaysThroughTheDecoderModuleBesideTheProgram
  GameProgram.WithoutADisplayTheGameSaysSoAndEnds GameProgram.AWindowSizeNoScreenCanHaveEndsStartUpSayingWhy
  MissingFilesBoxOnXvfb.ReturnOrEscapeInTheBoxEndsTheStartBeforeAnyWindow
  MissingFilesBoxOnXvfb.ATerminationRequestEndsTheGameWaitingInTheBox)
# The stage runs its suites whole with four painting threads and the 128-bit
# drawing paths, the configuration of the suite's four-thread entries
# (velmarin_add_simd_matrix in tests/CMakeLists.txt): when it runs, the suite
# leaves out those entries of its programs, but for the tests the stage leaves
# out. Without the stage they run in the suite.
if [ "$tsan_stage" = "true" ]; then
  programs="${tsan_programs[*]}" left_out="${tsan_left_out[*]}"
  flags+=("-DVELMARIN_TSAN_STAGE_PROGRAMS=${programs// /;}" "-DVELMARIN_TSAN_STAGE_LEAVES_OUT=${left_out// /;}")
else
  flags+=(-DVELMARIN_TSAN_STAGE_PROGRAMS= -DVELMARIN_TSAN_STAGE_LEAVES_OUT=)
fi
# How long a phase took and how much processor time it used, in its log.
TIMEFORMAT='%0R s, %0U s user and %0S s system'

# The ThreadSanitizer build: only the programs that paint frames and the
# libraries under them, with line tables only, each library compiled in
# batches as in the sanitized build; the painting libraries at -O1, the rest
# and the test sources at -O0 (cmake/CompilerOptions.cmake,
# tests/CMakeLists.txt).
build_tsan() {
  cmake -S . -B "$tsan" -G Ninja -DVELMARIN_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    -DVELMARIN_UNITY_LIBRARIES=ON -DVELMARIN_TESTS=ON -DVELMARIN_BENCH=OFF &&
    cmake --build "$tsan" -j "$jobs" --target "${tsan_targets[@]}"
}

# Runs the three suites and the sample play's three parts side by side under
# ThreadSanitizer with four painting threads and the 128-bit drawing paths
# (the sanitized suite runs the widest ones), each into a log of its own in
# build/tsan that is shown when it fails. The X tools are installed above, so
# the sample play fails rather than skips where one is missing.
# A command started in the background of a script inherits SIGINT ignored,
# and so would the games the suites start, which then keep it ignored: the
# suites get it back at its default. The tests in tsan_left_out (above) stay
# out.
run_tsan() (
  export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
  export VELMARIN_THREADS=4 VELMARIN_SIMD_WIDEST=sse2
  started=$SECONDS
  names=() pids=()
  left_out="${tsan_left_out[*]}"
  for suite in "${tsan_suites[@]}"; do
    (cd "$tsan/tests/$suite" && exec env --default-signal=INT "./${suite}_tests" \
      --gtest_filter="-X11*:*.DISABLED_*:${left_out// /:}" \
      --gtest_brief=1) >"$tsan/$suite.log" 2>&1 &
    names+=("$suite") pids+=($!)
  done
  # The same parts as the sanitized suite's (tests/game/CMakeLists.txt).
  for part in "play close config" "keys keymap mainmenu" "saves"; do
    name=sample_play_${part// /_}
    # shellcheck disable=SC2086 # the part is a list of run names
    tests/game/XvfbSamplePlayCheck.sh "$tsan/programs/velmarin_sys/velmarin_sys" "$tsan/xvfb_sample_play/${part// /_}" \
      $part >"$tsan/$name.log" 2>&1 &
    names+=("$name") pids+=($!)
  done
  failed=()
  for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
      failed+=("${names[$i]}")
      echo "---- ThreadSanitizer stage: ${names[$i]} failed; its log ($tsan/${names[$i]}.log):"
      cat "$tsan/${names[$i]}.log"
    fi
  done
  if [ ${#failed[@]} -gt 0 ]; then
    echo "ThreadSanitizer stage failed: ${failed[*]} (logs in $tsan)"
    exit 1
  fi
  echo "ThreadSanitizer stage passed: ${names[*]} ($((SECONDS - started)) s)"
)

# The whole stage, in the background from the start: its build at a lower
# priority, so that the suite's build comes first, then its runs, beside the
# rest of the suite. At the lowest priorities the build got little but what
# the suite's tests left idle and ended after them, and its runs then had the
# machine to themselves with half of it idle. Its report goes into
# build/tsan/stage.log, shown once the suite has ended.
tsan_stage_run() {
  if ! { time { (renice -n 5 -p "$BASHPID" >/dev/null && build_tsan) >"$tsan/build.log" 2>&1; }; } 2>"$tsan/build.time"; then
    cat "$tsan/build.log"
    echo "ThreadSanitizer stage failed: its build (log in $tsan/build.log)"
    return 1
  fi
  echo "test.sh: the ThreadSanitizer build took $(cat "$tsan/build.time")"
  { time run_tsan; } 2>"$tsan/run.time" || { echo "test.sh: its runs took $(cat "$tsan/run.time")"; return 1; }
  echo "test.sh: its runs took $(cat "$tsan/run.time")"
}

tsan_pid=""
if [ "$tsan_stage" = "true" ]; then
  # In a process group of its own, so that it ends with the script.
  mkdir -p "$tsan"
  set -m
  tsan_stage_run >"$tsan/stage.log" 2>&1 &
  tsan_pid=$!
  set +m
  trap 'kill -- -"$tsan_pid" 2>/dev/null || true' EXIT
fi

cmake -S . -B "$build" -G Ninja "${flags[@]}" -DVELMARIN_TESTS=ON
cmake --build "$build" -j "$jobs"
echo "test.sh: built in $SECONDS s"

status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" || status=$?

echo "test.sh: the suite ended at $SECONDS s"

if [ -n "$tsan_pid" ]; then
  wait "$tsan_pid" || status=1
  trap - EXIT
  cat "$tsan/stage.log"
  echo "test.sh: the ThreadSanitizer stage ended at $SECONDS s"
fi
if [ "$status" -ne 0 ]; then
  echo "test.sh: failures above"
fi
exit "$status"
