#!/usr/bin/env bash
# cmake/CompileTimeLimit.sh bounds a compile's processor time, not its time on
# the clock: a compile that waits past the bound without computing (as one kept
# waiting on a loaded machine does) passes, and one that computes past it is
# stopped, fails, and says why. It fails, and says why, when the bound cannot
# be set or is no bound at all. The compiles go through the commands the build
# puts before each compile (cmake/CompilerOptions.cmake) and the build's own
# C++ compiler, so the process stopped is the compiler proper, two or three
# processes below the script, as in the build.
#
# Arguments: <compiler id> <compiler> <bound's launcher...> -- <cache's launcher...>
set -u
compiler_id=$1
compiler=$2
shift 2
limit_launcher=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  limit_launcher+=("$1")
  shift
done
shift
cache_launcher=("$@")

# Compiler options that let a constant evaluation run on for minutes rather
# than end with an error after a fraction of a second.
case $compiler_id in
  GNU) compute_options=(-fconstexpr-ops-limit=$((1 << 62)) -fconstexpr-loop-limit=2147483647) ;;
  Clang) compute_options=(-fconstexpr-steps=4294967295) ;;
  *)
    echo "FAIL: no way known to keep the $compiler_id compiler computing"
    exit 1
    ;;
esac

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
# A compiler stopped in the middle may leave a crash report in the temporary
# folder: it goes with the scratch folder.
export TMPDIR=$scratch

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# compile <bound> <compiler arguments...>: one compile as the build runs it.
compile() {
  local bound=$1
  shift
  "${limit_launcher[@]}" "$bound" "${cache_launcher[@]}" "$compiler" "$@"
}

stopped_message="The compile was stopped after 1 s of processor time (VELMARIN_COMPILE_TIME_LIMIT): "
echo 'int answer() { return 42; }' >plain.cpp

# A constant evaluation of some 10^12 steps, which no compiler finishes within
# minutes; its seed is new each run (the time and the process), so the cache
# never holds the compile. A bound that fails to stop it meets the hard bounds
# set around it here, so the check fails rather than computing (and, with g++,
# growing) for minutes.
now=$(date +%s%N)
cat >computes.cpp <<EOF
constexpr unsigned long long spin() {
  unsigned long long x = ${now}ULL ^ $$ULL;
  for (unsigned long long i = 0; i < 1000000; ++i)
    for (unsigned long long j = 0; j < 1000000; ++j) x = x * 6364136223846793005ULL + j;
  return x;
}
constexpr unsigned long long value = spin();
unsigned long long read() { return value; }
EOF
said=$(ulimit -t 60 && ulimit -v 4000000 &&
  compile 1 -std=c++20 "${compute_options[@]}" -c computes.cpp -o computes.o 2>&1 >/dev/null)
status=$?
[ "$status" -ne 0 ] || fail "a compile that computed past the bound passed"
case $said in
  *"$stopped_message"*"$compiler"*computes.cpp*) ;;
  *) fail "the compile that computed past the bound (status $status) does not say why: $(tail -n 5 <<<"$said")" ;;
esac

# A compile kept waiting twice the bound for its source, on standard input
# (which ccache hands to the compiler as it is), computes far less than the
# bound.
said=$({ sleep 2; cat plain.cpp; } | compile 1 -x c++ -c - -o waited.o 2>&1 >/dev/null)
status=$?
[ "$status" -eq 0 ] && [ -s waited.o ] ||
  fail "a compile that waited past the bound did not pass (status $status): $said"
case $said in
  *"stopped after"*) fail "a compile that waited past the bound is said to have been stopped: $said" ;;
esac

# What a compile writes reaches the build as it is.
out=$(compile 30 -E plain.cpp 2>/dev/null)
[[ $out == *"int answer() { return 42; }"* ]] || fail "the preprocessed source did not come out: $out"

# A compile that fails of itself is not said to have been stopped.
echo 'int broken() { return }' >broken.cpp
said=$(compile 30 -c broken.cpp -o broken.o 2>&1 >/dev/null)
status=$?
[ "$status" -ne 0 ] || fail "a compile of a broken source passed"
case $said in
  *"stopped after"*) fail "a compile of a broken source is said to have been stopped: $said" ;;
esac

# A bound the shell cannot set (above the hard bound) or that is no whole
# number of seconds: the compile is not run, and the message names the bound.
said=$(ulimit -t 1 && compile 2 -c plain.cpp -o unbounded.o 2>&1 >/dev/null)
status=$?
[ "$status" -ne 0 ] && [ ! -e unbounded.o ] ||
  fail "a compile that could not be bounded ran (status $status)"
case $said in
  *"cannot be bounded to 2 s of processor time (VELMARIN_COMPILE_TIME_LIMIT"*) ;;
  *) fail "the compile that could not be bounded does not say why: $said" ;;
esac
for bound in 0 00 '' 1.5 -1 12s 1e3 99999999999999999999; do
  said=$(compile "$bound" -c plain.cpp -o unbounded.o 2>&1 >/dev/null)
  status=$?
  [ "$status" -ne 0 ] && [ ! -e unbounded.o ] ||
    fail "a compile with the bound '$bound' ran (status $status)"
  [[ $said == *VELMARIN_COMPILE_TIME_LIMIT* && $said == *"$bound"* && $said != *"stopped after"* ]] ||
    fail "the compile with the bound '$bound' does not say why: $said"
  rm -f unbounded.o
done

[ "$failures" -eq 0 ] && echo "PASS"
exit "$failures"
