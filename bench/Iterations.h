#pragma once
// The fixed iteration count of a benchmark that sets its own, or one where
// the suite runs every benchmark once to see that it still runs to its end
// (VELMARIN_BENCH_ONCE set; bench/CMakeLists.txt): there only that counts,
// not the figures.

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace velmarin::bench {

inline benchmark::IterationCount iterations(benchmark::IterationCount count) {
    return std::getenv("VELMARIN_BENCH_ONCE") ? 1 : count;
}

}  // namespace velmarin::bench
