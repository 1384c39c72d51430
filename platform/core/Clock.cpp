/*
 * The clock reads the test source when one is set, else the monotonic clock, cut to whole
 * milliseconds; the atomic lets a test swap the source while other threads read it.
 */
#include "platform/core/Clock.h"

#include <atomic>
#include <ctime>

namespace lumo::core {
namespace {

std::atomic<TimeSource> g_source{nullptr};

std::uint64_t monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Nanoseconds are truncated: 2 s and 999,999,999 ns gives 2999 ms.
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

}  // namespace

std::uint64_t getCurrentTimeNs() {
    if (TimeSource source = g_source.load(std::memory_order_acquire)) return source();
    return monotonicMs() * 1000000u;
}

void setTimeSource(TimeSource source) { g_source.store(source, std::memory_order_release); }

TimeSource getTimeSource() { return g_source.load(std::memory_order_acquire); }

}  // namespace lumo::core
