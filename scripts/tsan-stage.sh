#!/usr/bin/env bash
# The ThreadSanitizer stage: the programs that paint frames (screen, layers and
# game, and the game itself for the sample play) built in build/tsan with
# ThreadSanitizer and run with four painting threads and the 128-bit drawing
# paths. That is the configuration of the suite's four-thread entries
# (velmarin_add_simd_matrix in tests/CMakeLists.txt), here under a checker that
# sees the races as well. test.sh runs it beside the suite (CI=true, TSAN=true).
# Exits non-zero when the build or any run fails; each run writes a log of its
# own in build/tsan, shown when it fails.
# With --programs it prints the test programs it runs, as a CMake list.
set -euo pipefail
cd "$(dirname "$0")/.."

tsan=build/tsan
suites=(screen layers game)
programs=("${suites[@]/%/_tests}")
if [ "${1:-}" = "--programs" ]; then
  (IFS=';' && echo "${programs[*]}")
  exit 0
fi
# What the stage leaves out, and why: tests/TsanStageLeavesOut.txt.
mapfile -t left_out < <(grep -E "^[^#[:space:]]" tests/TsanStageLeavesOut.txt)
# How long a phase took and how much processor time it used.
TIMEFORMAT='%0R s, %0U s user and %0S s system'

# Only the programs that paint frames and the libraries under them, with line
# tables only and each library compiled in batches; the painting libraries at
# -O1, the rest and the test sources at -O0 (cmake/CompilerOptions.cmake,
# tests/CMakeLists.txt): every access is checked all the same.
build() {
  cmake -S . -B "$tsan" -G Ninja -DVELMARIN_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    -DVELMARIN_UNITY_LIBRARIES=ON -DVELMARIN_TESTS=ON -DVELMARIN_BENCH=OFF &&
    cmake --build "$tsan" -j "$(nproc)" --target "${programs[@]}" velmarin_sys
}

# The three suites and the sample play's three parts side by side, each into a
# log of its own. The X tools come with scripts/install-deps.sh, so the sample
# play fails rather than skips where one is missing. A command started in the
# background of a script inherits SIGINT ignored, and so would the games the
# suites start: the suites get it back at its default.
run() (
  export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
  export VELMARIN_THREADS=4 VELMARIN_SIMD_WIDEST=sse2
  started=$SECONDS
  names=() pids=()
  for suite in "${suites[@]}"; do
    (cd "$tsan/tests/$suite" && exec env --default-signal=INT "./${suite}_tests" \
      --gtest_filter="-X11*:*.DISABLED_*$(printf ':%s' "${left_out[@]}")" \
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

mkdir -p "$tsan"
# The build at a lower priority, so that the suite's own build, beside it in
# test.sh, comes first.
if ! { time { (renice -n 5 -p "$BASHPID" >/dev/null && build) >"$tsan/build.log" 2>&1; }; } 2>"$tsan/build.time"; then
  cat "$tsan/build.log"
  echo "ThreadSanitizer stage failed: its build (log in $tsan/build.log)"
  exit 1
fi
echo "ThreadSanitizer stage: the build took $(cat "$tsan/build.time")"
status=0
{ time run; } 2>"$tsan/run.time" || status=$?
echo "ThreadSanitizer stage: its runs took $(cat "$tsan/run.time")"
exit "$status"
