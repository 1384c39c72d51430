#pragma once
// For benchmarks that time two sides taking turns on a shared machine: the
// time the calling thread ran, not the time that passed, and the median of
// the samples.

#include <algorithm>
#include <ctime>
#include <vector>

namespace velmarin::bench {

inline double threadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// 0 for no samples.
inline double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace velmarin::bench
