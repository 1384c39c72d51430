/*
 * Turns joystick samples into key messages for a window. While the attachment is enabled and the
 * window is active, joysticks 0 and 1 are opened and an 8 ms timer task drains their timed
 * samples. Each sample is compared with the previous one to press or release keys, and held keys
 * are counted down to send repeats. Activation, device-change messages and SDL joystick events
 * restart capture, and stopping capture releases held keys first.
 */
#include "platform/sdl/WindowJoyToKeySdl.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/Window.h"
#include "platform/core/WindowJoyToKey.h"
#include "platform/sdl/AppSdl.h"
#include "platform/sdl/WindowSdl.h"
#include "platform/sdl/WindowSdlRaw.h"

namespace lumo::core {
namespace {

constexpr std::int64_t kFutureLimitNs = 60000000000;  // samples up to 60 s ahead wait for a later drain
constexpr int kDrainPeriodMs = 8;
constexpr WPARAM kDevNodesChanged = 7;

}  // namespace

// The delay grows by 250 ms per index step, so index 2 gives 750 ms. The rate is in tenths of a
// repeat per second: speed 10 gives 25 + 2750 / 31 = 113, and 10000 / 113 = 88 ms between repeats.
KeyRepeatSettings KeyRepeatSettings::fromKeyboard(int delayIndex, int speed) {
    KeyRepeatSettings s;
    s.delayMs = std::clamp(250 + delayIndex * 250, 250, 1000);
    const int r = std::clamp(25 + speed * 275 / 31, 25, 200);
    s.intervalMs = 10000 / r;
    return s;
}

WindowJoyToKeySdl::WindowJoyToKeySdl(KeySender sender, bool threadedCapture)
    : sender_(std::move(sender)), capture_(threadedCapture), repeat_(KeyRepeatSettings::fromKeyboard()) {
    AppSdl::getInstance().addEventHandler(this);
}

// If the window is not an SDL window, the sender stays empty and every key message is dropped.
WindowJoyToKeySdl::WindowJoyToKeySdl(Window& window) : WindowJoyToKeySdl(KeySender{}) {
    if (auto* sdl = dynamic_cast<WindowSdl*>(window.getImpl())) {
        raw_ = &sdl->getRaw();
        raw_->addListener(this);
        // The messages reach the window procedure synchronously, like real keys.
        sender_ = [this](std::uint32_t message, WPARAM wParam, LPARAM lParam) {
            if (raw_) raw_->handleMessage(message, wParam, lParam);
        };
    }
}

WindowJoyToKeySdl::~WindowJoyToKeySdl() {
    // Unhooks from the raw window, the event pump and the timer before the members go, so no
    // callback reaches a destroyed object.
    if (raw_) raw_->removeListener(this);
    AppSdl::getInstance().removeEventHandler(this);
    TimerTask::cancel(this);
}

void WindowJoyToKeySdl::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (on) {
        startCapture();
    } else {
        stopCapture();
    }
}

void WindowJoyToKeySdl::startCapture() {
    if (!enabled_ || !active_) return;
    capture_.openDevice(0);
    capture_.openDevice(1);
    // Scheduled only when a device opened, and never twice; with no device, no timer runs until
    // something restarts capture.
    if (capture_.hasAnyDevice() && !isScheduled()) {
        TimerTask::scheduleWithFixedDelay(this, kDrainPeriodMs, kDrainPeriodMs);
    }
}

void WindowJoyToKeySdl::stopCapture() {
    // A key still held would stay down for the rest of the program, so it is
    // released before capture stops.
    while (!heldKeys_.empty()) releaseKey(heldKeys_.front().first);
    TimerTask::cancel(this);
    capture_.releaseDevices();
}

void WindowJoyToKeySdl::run() {
    drainSamples(runDue());
    repeatHeldKeys();
}

// The device list is copied under the lock and each pop takes the lock again, so key messages are
// sent without holding it.
void WindowJoyToKeySdl::drainSamples(std::int64_t t) {
    std::vector<std::shared_ptr<JoyCapturingDeviceSdl>> devices;
    {
        std::lock_guard<std::mutex> guard(capture_.deviceLock());
        devices = capture_.devices();
    }
    for (const auto& device : devices) {
        for (;;) {
            JoySample p, s;
            {
                std::lock_guard<std::mutex> guard(capture_.deviceLock());
                if (device->empty()) break;
                // A front sample due 5 ms after t gives d = -5 ms and stops this device's drain
                // until a later run.
                const auto d = static_cast<std::int64_t>(static_cast<std::uint64_t>(t) - device->frontTime());
                if (d > -kFutureLimitNs && d < 0) break;
                // The returned sample is treated as the old state and s as the new one; only
                // differences between them send keys.
                p = device->popSample(s);
            }
            // Each joystick owns 32 codes: for device 1, directions become 304 to 307 and buttons
            // 320 to 335.
            const std::int32_t base = 32 * device->id();
            const int oldX = device->xDirection(p.x), newX = device->xDirection(s.x);
            if (oldX != newX) {
                // Release comes before press, so a move from negative to positive x sends key-up
                // 272 and then key-down 274.
                if (oldX) releaseKey(base + (oldX < 0 ? 272 : 274));
                if (newX) pressKey(base + (newX < 0 ? 272 : 274));
            }
            const int oldY = device->yDirection(p.y), newY = device->yDirection(s.y);
            if (oldY != newY) {
                if (oldY) releaseKey(base + (oldY < 0 ? 273 : 275));
                if (newY) pressKey(base + (newY < 0 ? 273 : 275));
            }
            for (int j = 0; j < 16; ++j) {
                const bool was = (p.buttons >> j) & 1u, is = (s.buttons >> j) & 1u;
                if (was && !is) releaseKey(base + 288 + j);
                if (!was && is) pressKey(base + 288 + j);
            }
        }
    }
}

void WindowJoyToKeySdl::repeatHeldKeys() {
    // Sending may run listeners that change the held keys, so walk by index.
    for (std::size_t i = 0; i < heldKeys_.size(); ++i) {
        // Each run counts down one drain period; with a 750 ms delay, the first repeat goes out on
        // the 94th run after the press.
        heldKeys_[i].second -= kDrainPeriodMs;
        if (heldKeys_[i].second <= 0) {
            heldKeys_[i].second = repeat_.intervalMs;
            send(WM_KEYDOWN, heldKeys_[i].first, kRepeatLParam);
        }
    }
}

void WindowJoyToKeySdl::pressKey(std::int32_t code) {
    send(WM_KEYDOWN, code, kPressLParam);
    // Pressing a key that is already held only restarts its delay, keeping one entry per code.
    auto it = std::find_if(heldKeys_.begin(), heldKeys_.end(), [&](const auto& k) { return k.first == code; });
    if (it != heldKeys_.end()) {
        it->second = repeat_.delayMs;
    } else {
        heldKeys_.emplace_back(code, repeat_.delayMs);
    }
}

void WindowJoyToKeySdl::releaseKey(std::int32_t code) {
    // The entry is removed before the key-up is sent, which lets the release loop in stopCapture
    // advance.
    heldKeys_.erase(std::remove_if(heldKeys_.begin(), heldKeys_.end(), [&](const auto& k) { return k.first == code; }),
                    heldKeys_.end());
    send(WM_KEYUP, code, kReleaseLParam);
}

void WindowJoyToKeySdl::send(std::uint32_t message, std::int32_t code, LPARAM lParam) {
    if (sender_) sender_(message, static_cast<WPARAM>(code), lParam);
}

LRESULT WindowJoyToKeySdl::onRawMessage(WindowSdlRaw*, std::uint32_t message, WPARAM wParam, LPARAM,
                                        bool& handled) {
    // Never marks the message handled, so the window still processes activation and device
    // changes.
    handled = false;
    if (message == WM_ACTIVATE) {
        // The low word of wParam is the activation state; any value other than WA_INACTIVE counts
        // as active.
        active_ = (wParam & 0xFFFF) != WA_INACTIVE;
        if (active_) {
            startCapture();
        } else {
            stopCapture();
        }
    } else if (message == WM_DEVICECHANGE && wParam == kDevNodesChanged) {
        stopCapture();
        startCapture();
    }
    return 0;
}

bool WindowJoyToKeySdl::handleSdlEvent(const SDL_Event& event) {
    if (event.type == SDL_JOYDEVICEADDED || event.type == SDL_JOYDEVICEREMOVED) {
        if (enabled_ && active_) {
            stopCapture();
            startCapture();
        }
    }
    // Returns false so the event is not consumed and other handlers still receive it.
    return false;
}

// The platform's attachment of every window is the SDL one.
WindowJoyToKey::WindowJoyToKey(Window& window) : impl_(std::make_unique<WindowJoyToKeySdl>(window)) {}

WindowJoyToKey::~WindowJoyToKey() = default;

void WindowJoyToKey::setEnabled(bool on) { impl_->setEnabled(on); }

bool WindowJoyToKey::isEnabled() { return impl_->isEnabled(); }

}  // namespace lumo::core
