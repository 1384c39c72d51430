#pragma once
// The fixed iteration count of a benchmark that sets its own, and the spans
// of time it waits or measures, or one iteration and short spans where the
// suite runs every benchmark once to see that it still runs to its end
// (VELMARIN_BENCH_ONCE set; bench/CMakeLists.txt): there only that counts,
// not the figures.

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace velmarin::bench {

inline bool runsOnce() { return std::getenv("VELMARIN_BENCH_ONCE") != nullptr; }

inline benchmark::IterationCount iterations(benchmark::IterationCount count) { return runsOnce() ? 1 : count; }

// A span of time that a benchmark waits through or measures over, in seconds;
// where the suite runs it once, the short span instead, which still goes
// through every step.
inline double span(double seconds, double once) { return runsOnce() ? once : seconds; }

}  // namespace velmarin::bench
