#pragma once
// A scenario timer: a main-loop timer task with a delay before its first
// tick and, when its interval is not 0, further ticks at a fixed rate (each
// due time counted from the one before, so late ticks run back to back) or
// with a fixed delay (counted from the tick's run). A one-shot timer ticks
// once per start. Pausing keeps the time left to the next tick; resuming
// schedules it again with that time first.
//
// Each tick tells the listeners in registration order from a snapshot taken
// when the tick begins: a listener removed during the tick is not told
// later in it, one added is first told at the next tick, and a listener may
// delete the timer from its manager during the tick.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/TimerTask.h"
#include "platform/io/OutputStream.h"

namespace tov {

class Timer : public lumo::core::TimerTask, public std::enable_shared_from_this<Timer> {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // Lateness: how long after its due time the tick runs, in nanoseconds.
        virtual void onTimer(std::int32_t timerId, std::int64_t latenessNs) = 0;
    };

    // Negative delay and interval become 0; an interval of 0 makes a one-shot
    // timer. The timer is stopped.
    Timer(std::int32_t id, std::int32_t delayMs, std::int32_t intervalMs, bool fixedRate);
    // A timer read from a saved game: a running one is due remainingNs from
    // now; with paused set it keeps that time until resume.
    Timer(std::int32_t id, std::int32_t delayMs, std::int32_t intervalMs, bool fixedRate, bool running,
          std::int64_t remainingNs, bool paused);
    ~Timer() override = default;

    // Starts a stopped timer; a running one keeps its next tick.
    void start();
    void stop();
    // The game pauses and resumes.
    void pause();
    void resume();

    // Not owned; each listener is held once.
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    void run() override;

    // The timer's part of the saved record "TIMM": id, delay, interval, the
    // fixed-rate and running bytes and, for a running timer, the time left.
    void save(lumo::io::OutputStream& out) const;

    std::int32_t id() const { return id_; }
    std::int32_t delayMs() const { return delayMs_; }
    std::int32_t intervalMs() const { return intervalMs_; }
    bool isFixedRate() const { return fixedRate_; }
    bool isRunning() const { return running_; }
    bool isPaused() const { return paused_; }
    const std::vector<Listener*>& listeners() const { return listeners_; }
    // The time to the next tick: kept while paused, else counted from the
    // timer manager's present.
    std::int64_t remainingNs() const;

private:
    void schedule(std::int64_t firstDelayNs);

    std::int32_t id_;
    std::int32_t delayMs_;
    std::int32_t intervalMs_;
    bool fixedRate_;
    bool running_ = false;
    bool paused_ = false;
    std::int64_t remainingNs_ = 0;
    std::vector<Listener*> listeners_;
    std::vector<Listener*> tickSnapshot_;
};

}  // namespace tov
