#pragma once
// A controllable clock for timer tests: while one exists, the process-wide
// nanosecond clock reads its value.

#include <atomic>
#include <cstdint>

#include "platform/core/Clock.h"

namespace velmarin::test {

class FakeClock {
public:
    explicit FakeClock(std::uint64_t startNs = 1000000000000ull) {
        now().store(startNs);
        lumo::core::setTimeSource([] { return now().load(); });
    }
    ~FakeClock() { lumo::core::setTimeSource(nullptr); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    std::uint64_t get() const { return now().load(); }
    void set(std::uint64_t ns) { now().store(ns); }
    void advanceNs(std::uint64_t ns) { now().fetch_add(ns); }
    void advanceMs(std::uint64_t ms) { now().fetch_add(ms * 1000000u); }

private:
    static std::atomic<std::uint64_t>& now() {
        static std::atomic<std::uint64_t> value{0};
        return value;
    }
};

}  // namespace velmarin::test
