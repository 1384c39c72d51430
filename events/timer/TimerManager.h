#pragma once
// The scenario's timers by id. Range operations act on the timers that
// exist in the range, in ascending id order; ids without a timer are
// skipped. The manager pauses and resumes every timer with the game and
// tells its listeners when a timer goes.
//
// Saved record "TIMM": the count, then per timer in ascending id order its
// id, delay, interval, the fixed-rate and running bytes and, for a running
// timer, the nanoseconds left to its next tick. A timer paused with the game
// saves the time it kept. A record loaded while the game is paused brings
// its running timers back paused; they run on when the game resumes.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "events/timer/Timer.h"
#include "scenario/decoder/PauseListener.h"
#include "scenario/exec/ContextHolder.h"

namespace tov {

class NativeFunctionManager;

class TimerManager : public PauseListener, public ContextHolder {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // After the timer has left the manager.
        virtual void onTimerDeleted(std::int32_t timerId) = 0;
    };

    TimerManager() = default;
    TimerManager(const TimerManager&) = delete;
    TimerManager& operator=(const TimerManager&) = delete;

    std::shared_ptr<Timer> findTimer(std::int32_t id) const;
    // A timer under the id replaces the one there, which is deleted first.
    void createTimer(std::int32_t id, std::int32_t delayMs, std::int32_t intervalMs, bool fixedRate);
    void deleteTimer(std::int32_t id);
    // first..last inclusive; nothing when last < first.
    void deleteTimersInRange(std::int32_t first, std::int32_t last);
    void deleteAllTimers();
    void startTimer(std::int32_t id);
    void startTimersInRange(std::int32_t first, std::int32_t last);
    void startAllTimers();
    void stopTimer(std::int32_t id);
    void stopTimersInRange(std::int32_t first, std::int32_t last);
    void stopAllTimers();

    // Not owned; each listener is held once.
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    const std::map<std::int32_t, std::shared_ptr<Timer>>& timers() const { return timers_; }
    // Whether the last word of the pause state was a pause.
    bool isGamePaused() const { return gamePaused_; }

    // ---- PauseListener ----
    void onPause(const PauseEvent& event) override;
    void onResume(const PauseEvent& event) override;

    // ---- ContextHolder ----
    // Deletes every timer.
    bool reset() override;
    void save(lumo::io::OutputStream& out) override;
    // False for a foreign tag; short data or a count the bytes left cannot
    // hold throw lumo::io::IOFormatException. A second timer under an id is
    // dropped. Listeners are not told.
    bool load(lumo::io::InputStream& in) override;

private:
    // The timers with ids in first..last, ascending, taken before any acts.
    std::vector<std::shared_ptr<Timer>> timersInRange(std::int32_t first, std::int32_t last) const;
    void deleteTimers(const std::vector<std::shared_ptr<Timer>>& timers);
    void notifyDeleted(std::int32_t id);

    std::map<std::int32_t, std::shared_ptr<Timer>> timers_;
    std::vector<Listener*> listeners_;
    bool gamePaused_ = false;
};

// The natives createTimer (id, delay, interval, fixed rate), deleteTimer
// (id), startTimer (id) and stopTimer (id); none has a result.
void initTimerFunctions(NativeFunctionManager& natives, std::shared_ptr<TimerManager> timers);

}  // namespace tov
