#pragma once
// The single-threaded main loop. Nothing runs at a fixed rate: each pass asks
// the time-driven participants how long the loop may sleep, sleeps until then
// or until input or a signalled event arrives, tells the owners of signalled
// events, and lets every time-driven participant process, in registration order.

#include <cstdint>
#include <vector>

namespace lumo::core {

inline constexpr std::uint32_t kInfiniteWait = 0xFFFFFFFFu;

class WaitableEvent;

// A participant driven by time: the timer-task manager, the message pump, the
// platform's event pump and the screen flippers.
class MainLoopTimeWaitObject {
public:
    virtual ~MainLoopTimeWaitObject() = default;
    // Milliseconds the loop may sleep as far as this participant is concerned;
    // kInfiniteWait for no limit.
    virtual std::uint32_t getWaitMs(std::int64_t nowNs) = 0;
    // This pass's work; false asks the loop to end.
    virtual bool process() = 0;
};

// A participant driven by an event that another thread sets (the movie graph).
class MainLoopSignalWaitObject {
public:
    virtual ~MainLoopSignalWaitObject() = default;
    // Stores the event to wait on and returns true, or false when there is
    // nothing to wait for in this pass.
    virtual bool getWaitHandle(WaitableEvent*& event) = 0;
    // Its event is set; must consume what set it. False asks the loop to end.
    virtual bool onSignaled() = 0;
};

// How the loop sleeps: the platform waits for input, a wake-up or the time-out.
class MainLoopWaiter {
public:
    virtual ~MainLoopWaiter() = default;
    virtual void waitForEvents(std::uint32_t timeoutMs) = 0;
};

class MainLoop {
public:
    void addTimeWaitObject(MainLoopTimeWaitObject* participant);
    // Also from a participant's process; the one after it may then miss that pass.
    void removeTimeWaitObject(MainLoopTimeWaitObject* participant);
    void addSignalWaitObject(MainLoopSignalWaitObject* participant);
    void removeSignalWaitObject(MainLoopSignalWaitObject* participant);

    void setWaiter(MainLoopWaiter* waiter) { waiter_ = waiter; }

    // Runs passes until a participant asks to end.
    void run();
    // One pass; exposed for tests and for run().
    void runPass();

    bool isQuitting() const { return quit_; }
    const std::vector<MainLoopTimeWaitObject*>& timeParticipants() const { return timeObjects_; }

private:
    void dispatchSignaled();

    std::vector<MainLoopSignalWaitObject*> signalObjects_;
    std::vector<MainLoopTimeWaitObject*> timeObjects_;
    std::vector<WaitableEvent*> handles_;
    std::vector<MainLoopSignalWaitObject*> handleOwners_;
    MainLoopWaiter* waiter_ = nullptr;
    bool quit_ = false;
};

}  // namespace lumo::core
