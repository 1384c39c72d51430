#pragma once
// The process-wide platform object over SDL: the event pump that is the main
// loop's first participant, the loop's wait and wake-up, the program's
// arguments and the single-instance lock.
//
// The loop sleeps in SDL when a windowing driver that can wait for its events is
// running (X11, Wayland); otherwise (no window, or the offscreen and dummy
// drivers of headless runs) it sleeps on an eventfd. Either way a wake-up from
// another thread interrupts the sleep at once, and an idle loop does not spin.
//
// A termination request (SIGTERM, SIGINT) is caught here, not by SDL: the
// handler only remembers it and writes an eventfd, a watcher thread turns that
// into an ordinary wake-up, and the pump hands the request on as SDL_QUIT (the
// window then closes as its close button does). A request that comes before
// the loop runs, or to any thread, is kept until the pump takes it. A dialog
// or box holding the main thread in a loop of its own (the save-file dialog,
// the boxes before the window) is answered as cancelled first
// (setModalLoopCloser in App.h), and start-up then ends without showing the
// window. One the pump has not taken within a grace, and that the main thread
// has not seen either (isTerminationRequested in App.h), ends the program as
// the signal's default does: the main thread is held where no pump runs (a
// box that cannot be closed from here, a call that does not return).

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/core/App.h"
#include "platform/core/MainLoop.h"
#include "platform/core/SingleInstanceMutex.h"
#include "platform/core/WindowSdlRawListener.h"

namespace lumo::core {

class SdlEventHandler;
}  // namespace lumo::core

union SDL_Event;

namespace lumo::core {

// The event pump participant: takes SDL events, hands them to the registered
// handlers and notices the quit request.
class MainLoopMsgPumpSdl final : public MainLoopTimeWaitObject {
public:
    std::uint32_t getWaitMs(std::int64_t) override { return kInfiniteWait; }
    bool process() override { return pumpMessages(); }
    bool pumpMessages();
    int getExitCode() const { return exitCode_; }

private:
    // Hands the event to the registered handlers; false when it ends the loop.
    bool dispatch(const SDL_Event& event);

    int exitCode_ = 0;
};

class AppSdl final : public AppPlatformImpl, public WindowSdlRawListener {
public:
    static AppSdl& getInstance();
    ~AppSdl() override;

    void setApp(App* app) override;
    void clearApp() override;
    bool initPlatform() override { return true; }
    bool pumpMessages() override { return pump_.pumpMessages(); }
    bool attachToMainWindow() override;
    int getExitCode() override { return pump_.getExitCode(); }
    int getArgCount() override;
    std::u16string getArg(int index) override;
    bool acquireSingleInstanceMutex(const std::u16string* name) override;
    std::u16string getSingleInstanceHolder() override { return mutex_.otherHolder(); }
    void waitForEvents(std::uint32_t timeoutMs) override;

    void onDetached() override {}
    LRESULT onRawMessage(WindowSdlRaw* window, std::uint32_t message, WPARAM wParam, LPARAM lParam,
                         bool& handled) override;

    void addEventHandler(SdlEventHandler* handler);
    void removeEventHandler(SdlEventHandler* handler);
    const std::vector<SdlEventHandler*>& eventHandlers() const { return handlers_; }

    // The SDL event types of this platform's own events.
    std::uint32_t quitEventType() const { return quitEvent_; }
    std::uint32_t wakeEventType() const { return wakeEvent_; }
    void postQuit(int exitCode);
    void wake();
    // Called by the pump when it takes a wake event.
    void wakeConsumed() { sdlWakePending_.store(false, std::memory_order_release); }
    // Takes a termination request caught since the last call.
    bool takeTerminationRequest();

private:
    AppSdl();
    bool sdlCanWait() const;
    void installTerminationHandlers();
    void watchTerminationRequests();

    App* app_ = nullptr;
    MainLoopMsgPumpSdl pump_;
    SingleInstanceMutex mutex_;
    std::vector<SdlEventHandler*> handlers_;
    std::uint32_t quitEvent_ = 0;
    std::uint32_t wakeEvent_ = 0;
    int wakeFd_ = -1;
    std::atomic<bool> sdlWakePending_{false};
    std::thread terminationWatcher_;
    std::atomic<bool> stopping_{false};
};

}  // namespace lumo::core
