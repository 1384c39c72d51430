#pragma once
// A controllable clock for timer tests: while one exists, the process-wide
// nanosecond clock reads its value.
//
// The timer tasks' manager reads its present, and every task its due time,
// from that clock. When the fake clock ends, the real one comes back, ahead of
// it or behind (the fake one starts at 1,000 s; a machine booted a few minutes
// ago reads 300): a manager left at a present ahead of the real clock would run
// no task until the real clock passed it, and a loop waiting for one would
// spin all that while. So the manager starts again from the real clock, with
// no task scheduled. A fixture that resets it in TearDown does so while its
// fake clock is still in place: members end after TearDown.

#include <atomic>
#include <cstdint>

#include "platform/core/Clock.h"
#include "platform/core/GlobalTimerTaskManager.h"

namespace velmarin::test {

class FakeClock {
public:
    explicit FakeClock(std::uint64_t startNs = 1000000000000ull) {
        now().store(startNs);
        lumo::core::setTimeSource([] { return now().load(); });
    }
    ~FakeClock() {
        lumo::core::setTimeSource(nullptr);
        lumo::core::GlobalTimerTaskManager::getInstance()->resetForTesting();
    }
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
