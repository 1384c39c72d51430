#pragma once
// The main loop's timer tasks on a fake clock, for the scenario timer tests:
// step() runs the due tasks as one pass of the loop does, and a listener
// writes down every tick it hears with the clock's time.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "events/timer/Timer.h"
#include "platform/core/GlobalTimerTaskManager.h"
#include "platform/core/MessageQueue.h"
#include "tests/support/FakeClock.h"

namespace velmarin::test {

inline constexpr std::int64_t kMs = 1000000;

struct TimerTick {
    std::int32_t timerId;
    std::int64_t latenessNs;
    std::int64_t atNs;  // the clock when the tick ran
    bool operator==(const TimerTick&) const = default;
};

class TickRecorder final : public tov::Timer::Listener {
public:
    explicit TickRecorder(const FakeClock& clock, std::function<void()> onTick = {})
        : clock_(clock), onTick_(std::move(onTick)) {}
    void onTimer(std::int32_t timerId, std::int64_t latenessNs) override {
        ticks.push_back({timerId, latenessNs, static_cast<std::int64_t>(clock_.get())});
        if (onTick_) onTick_();
    }
    std::vector<TimerTick> ticks;

private:
    const FakeClock& clock_;
    std::function<void()> onTick_;
};

class TimerClockTest : public ::testing::Test {
protected:
    void SetUp() override { tasks()->resetForTesting(); }
    void TearDown() override { tasks()->resetForTesting(); }
    static lumo::core::GlobalTimerTaskManager* tasks() { return lumo::core::GlobalTimerTaskManager::getInstance(); }
    std::int64_t now() const { return static_cast<std::int64_t>(clock.get()); }
    // One pass of the main loop's timer tasks at the clock's time.
    void step() { tasks()->runDueTasks(now()); }
    void advanceMs(std::int64_t ms) {
        clock.advanceMs(static_cast<std::uint64_t>(ms));
        step();
    }
    // The queued messages, the pause state's among them.
    static void pumpMessages() { lumo::core::MessagePump::getInstance()->process(); }

    FakeClock clock;
};

}  // namespace velmarin::test
