/*
 * Keeps a ring of time-stamped samples for each opened joystick and fills the rings by polling
 * SDL's joystick state. Polling runs either on its own thread every kPeriodMs or through
 * captureTick called by the owner. One lock_ guards the device list and every ring, so a reader
 * must hold deviceLock while popping. openDevice turns off SDL's joystick events and starts the
 * thread after the first success. The destructor stops and joins the thread before the devices are
 * closed.
 */
#include "platform/sdl/JoyCaptureThreadSdl.h"

#include <SDL.h>

#include <chrono>

#include "platform/core/Clock.h"

namespace lumo::core {
namespace {

// SDL reports every axis from -32768 to 32767; the thresholds split the range
// into quarters as a driver's minimum and maximum would.
constexpr std::int32_t kAxisMin = -32768;
constexpr std::int32_t kAxisMax = 32767;
// kLow = -32768 + 65535/4 = -16385 and kHigh = 32767 - 16383 = 16384, so only values outside that
// span count as a direction.
constexpr std::int32_t kLow = kAxisMin + (kAxisMax - kAxisMin) / 4;
constexpr std::int32_t kHigh = kAxisMax - (kAxisMax - kAxisMin) / 4;

}  // namespace

JoyCapturingDeviceSdl::JoyCapturingDeviceSdl(int id, SDL_Joystick* joystick)
    : id_(id),
      joystick_(joystick),
      xLow_(kLow),
      xHigh_(kHigh),
      yLow_(kLow),
      yHigh_(kHigh),
      times_(kRingSize),
      samples_(kRingSize) {}

JoyCapturingDeviceSdl::~JoyCapturingDeviceSdl() {
    if (joystick_) SDL_JoystickClose(joystick_);
}

void JoyCapturingDeviceSdl::pushSample(std::uint64_t time, const JoySample& sample) {
    times_[writeIndex_] = time;
    samples_[writeIndex_] = sample;
    // Equal indices mean empty, so when write catches up with read, read moves on and the oldest
    // sample is lost.
    writeIndex_ = (writeIndex_ + 1) % kRingSize;
    if (writeIndex_ == readIndex_) readIndex_ = (readIndex_ + 1) % kRingSize;
}

// The caller gets the state before this sample and can compare the two. For example, buttons going
// from 0 to 1 means button 1 was pressed.
JoySample JoyCapturingDeviceSdl::popSample(JoySample& sample) {
    const JoySample previous = previous_;
    sample = samples_[readIndex_];
    previous_ = sample;
    readIndex_ = (readIndex_ + 1) % kRingSize;
    return previous;
}

JoyCaptureThreadSdl::JoyCaptureThreadSdl(bool threaded) : threaded_(threaded) {}

JoyCaptureThreadSdl::~JoyCaptureThreadSdl() {
    {
        // quit_ is set under the lock, so the waiting predicate cannot miss it between its check
        // and its sleep.
        std::lock_guard<std::mutex> guard(lock_);
        quit_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    // Devices are closed only after the join, so no tick can use a closed joystick.
    releaseDevices();
}

bool JoyCaptureThreadSdl::openDevice(int id) {
    std::lock_guard<std::mutex> guard(lock_);
    for (const auto& device : devices_) {
        if (device->id() == id) return true;
    }
    // Capture already stops while the window is inactive; SDL must not drop
    // presses on its own when no window has the keyboard focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The joystick subsystem is initialized once, on first need.
    if (!SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
    // Axis and button events are not wanted: this object samples the state itself.
    SDL_EventState(SDL_JOYAXISMOTION, SDL_IGNORE);
    SDL_EventState(SDL_JOYBUTTONDOWN, SDL_IGNORE);
    SDL_EventState(SDL_JOYBUTTONUP, SDL_IGNORE);
    SDL_EventState(SDL_JOYHATMOTION, SDL_IGNORE);
    SDL_EventState(SDL_JOYBALLMOTION, SDL_IGNORE);
    // Refreshes SDL's device list so the count below includes newly connected joysticks.
    SDL_JoystickUpdate();
    if (id >= SDL_NumJoysticks()) return false;
    SDL_Joystick* joystick = SDL_JoystickOpen(id);
    if (!joystick) return false;
    devices_.push_back(std::make_shared<JoyCapturingDeviceSdl>(id, joystick));
    // Unthreaded mode never starts the thread.
    if (threaded_ && !thread_.joinable()) start();
    return true;
}

bool JoyCaptureThreadSdl::hasDevice(int id) {
    std::lock_guard<std::mutex> guard(lock_);
    for (const auto& device : devices_) {
        if (device->id() == id) return true;
    }
    return false;
}

bool JoyCaptureThreadSdl::hasAnyDevice() {
    std::lock_guard<std::mutex> guard(lock_);
    return !devices_.empty();
}

void JoyCaptureThreadSdl::releaseDevices() {
    std::lock_guard<std::mutex> guard(lock_);
    devices_.clear();
}

void JoyCaptureThreadSdl::start() {
    thread_ = std::thread([this] { threadMain(); });
}

void JoyCaptureThreadSdl::captureTick() {
    std::lock_guard<std::mutex> guard(lock_);
    if (devices_.empty()) return;
    SDL_JoystickUpdate();
    // All devices in one tick share one time stamp.
    const std::uint64_t now = getCurrentTimeNs();
    for (const auto& device : devices_) {
        SDL_Joystick* joystick = device->joystick();
        if (!SDL_JoystickGetAttached(joystick)) continue;  // a lost sample, as a failed read
        JoySample sample;
        sample.x = SDL_JoystickGetAxis(joystick, 0);
        sample.y = SDL_JoystickNumAxes(joystick) > 1 ? SDL_JoystickGetAxis(joystick, 1) : 0;
        // Only 16 buttons fit the mask, so higher ones are ignored.
        const int buttons = std::min(SDL_JoystickNumButtons(joystick), 16);
        for (int j = 0; j < buttons; ++j) {
            if (SDL_JoystickGetButton(joystick, j)) sample.buttons |= 1u << j;
        }
        device->pushSample(now, sample);
    }
}

void JoyCaptureThreadSdl::threadMain() {
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        // Deadlines step from the start, so time spent in captureTick does not shift later ticks.
        next += std::chrono::milliseconds(kPeriodMs);
        {
            std::unique_lock<std::mutex> guard(lock_);
            // Returns true only once quit_ is set, and otherwise times out at next. The lock is
            // released before captureTick takes it again.
            if (wake_.wait_until(guard, next, [this] { return quit_; })) return;
        }
        captureTick();
        // After a long stall, tick from now rather than catching up.
        const auto now = std::chrono::steady_clock::now();
        if (now - next > std::chrono::milliseconds(100)) next = now;
    }
}

}  // namespace lumo::core
