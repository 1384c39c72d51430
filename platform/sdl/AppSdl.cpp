#include "platform/sdl/AppSdl.h"

#include <SDL.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <future>
#include <optional>

#include "platform/core/MainLoopWake.h"
#include "platform/log/Log.h"
#include "platform/core/Window.h"
#include "platform/sdl/SdlEventHandler.h"
#include "platform/sdl/SdlVideo.h"
#include "platform/sdl/X11DisplayLoss.h"
#include "platform/text/Utf8.h"

namespace lumo::core {

namespace {

// What the termination handler touches: both safe to use in a signal handler.
std::atomic<bool> gTerminationRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<int> gTerminationFd{-1};
std::atomic<int> gTerminationSignal{0};
// What ends the modal loop holding the main thread, if one does (setModalLoopCloser).
std::atomic<void (*)()> gModalLoopCloser{nullptr};
// The main thread has seen the pending request (isTerminationRequested): it
// is not held, and ends the program itself.
std::atomic<bool> gTerminationNoticed{false};

// How long a request may wait for the main loop to take it. The loop takes
// it within a pass; one that has not after this is held elsewhere.
constexpr auto kTerminationGrace = std::chrono::seconds(10);

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT};

extern "C" void onTerminationSignal(int signal) {
    const int savedErrno = errno;
    gTerminationSignal.store(signal, std::memory_order_relaxed);
    gTerminationRequested.store(true);
    const int fd = gTerminationFd.load(std::memory_order_acquire);
    if (fd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(fd, &one, sizeof one);
    }
    errno = savedErrno;
}

// A forked copy (SDL's message box helper, a program about to be started)
// has neither the watcher nor the loop: there a termination request ends it
// as by default.
extern "C" void forgetTerminationInForkedCopy() {
    gTerminationFd.store(-1, std::memory_order_relaxed);
    gTerminationRequested.store(false, std::memory_order_relaxed);
    for (const int signal : kTerminationSignals) {
        struct sigaction current {};
        sigaction(signal, nullptr, &current);
        if (current.sa_handler != onTerminationSignal) continue;
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        sigaction(signal, &standard, nullptr);
    }
}

// Ends the program as the signal's default action does.
[[noreturn]] void endAsSignalled(int signal) {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigaction(signal, &standard, nullptr);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    raise(signal);
    _exit(128 + signal);
}

}  // namespace

AppPlatformImpl& getPlatformInstance() { return AppSdl::getInstance(); }

void postQuitMessage(int exitCode) { AppSdl::getInstance().postQuit(exitCode); }

// Sequentially consistent, as the handler's flag and the watcher's closer: of a
// request and a closer set at the same moment, the watcher sees the closer or
// this sees the request, never neither.
void setModalLoopCloser(void (*close)()) {
    gModalLoopCloser.store(close);
    if (close && gTerminationRequested.load()) close();
}

bool isTerminationRequested() {
    if (!gTerminationRequested.load(std::memory_order_acquire)) return false;
    if (isMainThread()) gTerminationNoticed.store(true, std::memory_order_release);
    return true;
}

AppSdl& AppSdl::getInstance() {
    static AppSdl instance;
    return instance;
}

AppSdl::AppSdl() {
    // Ours keep a request that falls where no pump runs.
    keepSdlFromSignals();
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        log::write(log::kLevelError, u"SDL events could not be initialised: %S", SDL_GetError());
    }
    const Uint32 first = SDL_RegisterEvents(2);
    if (first != static_cast<Uint32>(-1)) {
        quitEvent_ = first;
        wakeEvent_ = first + 1;
    }
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    setMainLoopWakeFunction([] { AppSdl::getInstance().wake(); });
    installTerminationHandlers();
    endOnLostDisplay();
}

AppSdl::~AppSdl() {
    if (terminationWatcher_.joinable()) {
        stopping_.store(true, std::memory_order_release);
        const int fd = gTerminationFd.load(std::memory_order_acquire);
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(fd, &one, sizeof one);
        terminationWatcher_.join();
    }
    // The handlers stay: a late request is remembered and nobody reads it.
    setMainLoopWakeFunction(nullptr);
    mutex_.release();
    if (wakeFd_ >= 0) close(wakeFd_);
    SDL_Quit();
}

void AppSdl::installTerminationHandlers() {
    const int fd = eventfd(0, EFD_CLOEXEC);
    if (fd < 0) {
        log::write(log::kLevelWarning, u"Termination requests cannot be watched: %S", std::strerror(errno));
        return;
    }
    gTerminationFd.store(fd, std::memory_order_release);
    // The watcher takes no signal itself; any other thread may.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    // The constructor returns once the watcher runs: a thread still starting
    // (allocating as it sets itself up) when the program forks would leave the
    // copy locks that nobody releases.
    std::promise<void> running;
    std::future<void> started = running.get_future();
    terminationWatcher_ = std::thread([this, running = std::move(running)]() mutable {
        running.set_value();
        watchTerminationRequests();
    });
    started.wait();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    pthread_atfork(nullptr, nullptr, forgetTerminationInForkedCopy);
    for (const int signal : kTerminationSignals) {
        struct sigaction current {};
        sigaction(signal, nullptr, &current);
        // A signal the starter chose to ignore stays ignored.
        if (current.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

void AppSdl::watchTerminationRequests() {
    using Clock = std::chrono::steady_clock;
    const int fd = gTerminationFd.load(std::memory_order_acquire);
    std::optional<Clock::time_point> deadline;
    for (;;) {
        if (!gTerminationRequested.load(std::memory_order_acquire)) deadline.reset();
        int timeoutMs = -1;
        if (deadline) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            timeoutMs = static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
        }
        pollfd readable{fd, POLLIN, 0};
        const int ready = poll(&readable, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || stopping_.load(std::memory_order_acquire)) return;
        if (ready > 0) {
            std::uint64_t count;
            [[maybe_unused]] ssize_t n = read(fd, &count, sizeof count);
            if (stopping_.load(std::memory_order_acquire)) return;
            // The handler cannot push an SDL event; this thread can.
            wake();
            if (void (*close)() = gModalLoopCloser.load()) close();
            if (!deadline) deadline = Clock::now() + kTerminationGrace;
            continue;
        }
        // The main thread is held where no pump runs (a box that cannot be
        // closed from here, a call that does not return): the request ends
        // the program as it would have without our handler. One the main
        // thread has seen is on its way out already, however long that takes.
        if (gTerminationRequested.load(std::memory_order_acquire) &&
            !gTerminationNoticed.load(std::memory_order_acquire))
            endAsSignalled(gTerminationSignal.load(std::memory_order_relaxed));
        deadline.reset();
    }
}

bool AppSdl::takeTerminationRequest() {
    gTerminationNoticed.store(false, std::memory_order_release);
    return gTerminationRequested.exchange(false, std::memory_order_acq_rel);
}

void AppSdl::setApp(App* app) {
    app_ = app;
    if (app) app->getMainLoop().addTimeWaitObject(&pump_);
}

void AppSdl::clearApp() { app_ = nullptr; }

bool AppSdl::attachToMainWindow() {
    if (!app_) return false;
    const auto& window = app_->getMainWindow();
    if (!window) return true;
    return window->getImpl() && window->getImpl()->addRawListener(this);
}

int AppSdl::getArgCount() { return static_cast<int>(getArguments().size()); }

std::u16string AppSdl::getArg(int index) {
    const auto& args = getArguments();
    if (static_cast<unsigned>(index) >= args.size()) return {};
    return args[static_cast<unsigned>(index)];
}

bool AppSdl::acquireSingleInstanceMutex(const std::u16string* name) {
    switch (mutex_.acquire(name)) {
        case SingleInstanceMutex::Result::Acquired:
            return true;
        case SingleInstanceMutex::Result::HeldElsewhere:
            return false;
        case SingleInstanceMutex::Result::CouldNotCreate:
            log::write(log::kLevelWarning, u"The single-instance lock %s could not be created; running without it.",
                       text::decodeFileName(mutex_.path()));
            return true;
    }
    return true;
}

LRESULT AppSdl::onRawMessage(WindowSdlRaw*, std::uint32_t message, WPARAM, LPARAM, bool& handled) {
    handled = false;
    if (message == WM_DESTROY) {
        if (app_) app_->onMainWindowDestroyed();
    } else if (message == WM_NCDESTROY) {
        postQuit(0);
    }
    return 0;
}

void AppSdl::addEventHandler(SdlEventHandler* handler) {
    if (handler && std::find(handlers_.begin(), handlers_.end(), handler) == handlers_.end())
        handlers_.push_back(handler);
}

void AppSdl::removeEventHandler(SdlEventHandler* handler) {
    handlers_.erase(std::remove(handlers_.begin(), handlers_.end(), handler), handlers_.end());
}

void AppSdl::postQuit(int exitCode) {
    SDL_Event event{};
    event.type = quitEvent_;
    event.user.code = exitCode;
    SDL_PushEvent(&event);
    wake();
}

bool AppSdl::sdlCanWait() const {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
}

void AppSdl::wake() {
    if (wakeFd_ >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(wakeFd_, &one, sizeof one);
    }
    // SDL's own wait only ends for an SDL event; one pending wake event is enough.
    if (sdlCanWait() && !sdlWakePending_.exchange(true, std::memory_order_acq_rel)) {
        SDL_Event event{};
        event.type = wakeEvent_;
        if (SDL_PushEvent(&event) != 1) sdlWakePending_.store(false, std::memory_order_release);
    }
}

void AppSdl::waitForEvents(std::uint32_t timeoutMs) {
    if (sdlCanWait()) {
        const int timeout = timeoutMs == kInfiniteWait ? -1 : static_cast<int>(std::min<std::uint32_t>(timeoutMs, INT_MAX));
        SDL_WaitEventTimeout(nullptr, timeout);
        if (wakeFd_ >= 0) {
            std::uint64_t drained;
            [[maybe_unused]] ssize_t n = read(wakeFd_, &drained, sizeof drained);
        }
        return;
    }
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) timeoutMs = 0;
    if (wakeFd_ < 0) return;
    pollfd pfd{wakeFd_, POLLIN, 0};
    const int timeout = timeoutMs == kInfiniteWait ? -1 : static_cast<int>(std::min<std::uint32_t>(timeoutMs, INT_MAX));
    if (poll(&pfd, 1, timeout) > 0) {
        std::uint64_t drained;
        [[maybe_unused]] ssize_t n = read(wakeFd_, &drained, sizeof drained);
    }
}

bool MainLoopMsgPumpSdl::pumpMessages() {
    AppSdl& platform = AppSdl::getInstance();
    SDL_Event event;
    if (platform.takeTerminationRequest()) {
        event = SDL_Event{};
        event.type = SDL_QUIT;
        event.quit.timestamp = SDL_GetTicks();
        if (!dispatch(event)) return false;
    }
    while (SDL_PollEvent(&event)) {
        if (event.type == platform.quitEventType()) {
            exitCode_ = event.user.code;
            return false;
        }
        if (event.type == platform.wakeEventType()) {
            platform.wakeConsumed();
            continue;
        }
        if (!dispatch(event)) return false;
    }
    return true;
}

bool MainLoopMsgPumpSdl::dispatch(const SDL_Event& event) {
    AppSdl& platform = AppSdl::getInstance();
    bool consumed = false;
    // A handler may add or remove handlers, so iterate over a copy; one
    // removed meanwhile (and perhaps destroyed) is skipped.
    const std::vector<SdlEventHandler*> handlers = platform.eventHandlers();
    for (SdlEventHandler* handler : handlers) {
        const auto& current = platform.eventHandlers();
        if (std::find(current.begin(), current.end(), handler) == current.end()) continue;
        if (handler->handleSdlEvent(event)) {
            consumed = true;
            break;
        }
    }
    // A termination request nobody took (no window is open) ends the program.
    if (!consumed && event.type == SDL_QUIT) {
        exitCode_ = 0;
        return false;
    }
    return true;
}

}  // namespace lumo::core
