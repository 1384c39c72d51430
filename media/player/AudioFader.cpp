/*
 * Keeps a table of fades indexed by small integers, and a cancelled fade's slot is reused. addFade
 * fills a slot, and startFade marks it running and starts the tick thread on first need. Each tick
 * advances the shared fade clock by 10 ms and moves every running fade's volume toward its target,
 * ending those whose end time has passed. running_ counts the running fades, so the thread sleeps
 * when none run. All state is guarded by lock_, and the target is called while it is held.
 */
#include "media/player/AudioFader.h"

#include <chrono>

namespace tov {

AudioFader::~AudioFader() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        // quit_ is set under the lock so the thread's wait predicate sees it. The join comes after
        // the lock is released, since the thread must take the lock to exit.
        quit_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void AudioFader::setTarget(AudioFaderTarget* target) {
    std::lock_guard<std::mutex> guard(lock_);
    target_ = target;
}

AudioFader::Fade* AudioFader::findLocked(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= fades_.size()) return nullptr;
    Fade& fade = fades_[static_cast<std::size_t>(index)];
    return fade.used ? &fade : nullptr;
}

std::int32_t AudioFader::addFade(std::int32_t handle, std::int32_t volume, std::int32_t milliseconds) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!target_ || handle == -1) return -1;
    std::size_t free = fades_.size();
    // A single pass both stops and frees every fade of this handle and finds the lowest free slot,
    // which may be one it just freed.
    for (std::size_t i = 0; i < fades_.size(); ++i) {
        Fade& fade = fades_[i];
        if (fade.used && fade.handle == handle) {
            stopLocked(static_cast<std::int32_t>(i));
            fade.used = false;
        }
        if (!fade.used && free == fades_.size()) free = i;
    }
    if (free == fades_.size()) fades_.emplace_back();
    Fade& fade = fades_[free];
    fade.used = true;
    fade.running = false;
    fade.handle = handle;
    // The start volume is read from the target now, not when the fade is started.
    fade.startVolume = target_->getVolume(handle);
    fade.targetVolume = volume;
    fade.startTime = clock_;
    // A zero or negative duration becomes 0, so the first tick ends the fade: clock_ + 10 is
    // already past endTime.
    fade.endTime = clock_ + static_cast<std::uint32_t>(milliseconds > 0 ? milliseconds : 0);
    return static_cast<std::int32_t>(free);
}

void AudioFader::startFade(std::int32_t index) {
    std::lock_guard<std::mutex> guard(lock_);
    Fade* fade = findLocked(index);
    if (!fade || fade->running) return;
    fade->running = true;
    ++running_;
    // The thread is created only on the first start. After that, it sleeps rather than exits while
    // no fades run.
    if (ticking_ == Ticking::kThread && !thread_.joinable()) {
        thread_ = std::thread([this] { tickLoop(); });
    }
    wake_.notify_all();
}

void AudioFader::stopLocked(std::int32_t index) {
    Fade* fade = findLocked(index);
    if (!fade || !fade->running) return;
    fade->running = false;
    --running_;
}

void AudioFader::stopFade(std::int32_t index) {
    std::lock_guard<std::mutex> guard(lock_);
    stopLocked(index);
}

void AudioFader::finish(std::int32_t index) {
    std::lock_guard<std::mutex> guard(lock_);
    Fade* fade = findLocked(index);
    if (!fade || !fade->running) return;
    if (target_) target_->setFadeVolume(fade->handle, fade->targetVolume);
    stopLocked(index);
}

void AudioFader::cancel(std::int32_t index) {
    std::lock_guard<std::mutex> guard(lock_);
    Fade* fade = findLocked(index);
    if (!fade) return;
    stopLocked(index);
    fade->used = false;
}

void AudioFader::tick() {
    std::lock_guard<std::mutex> guard(lock_);
    tickLocked();
}

void AudioFader::tickLocked() {
    if (!target_ || running_ == 0) return;
    clock_ += kTickMilliseconds;
    for (std::size_t i = 0; i < fades_.size(); ++i) {
        Fade& fade = fades_[i];
        if (!fade.used || !fade.running) continue;
        // Taking the unsigned difference and casting it to signed keeps the comparison right
        // across a wrap of the 32-bit clock.
        const auto left = static_cast<std::int32_t>(fade.endTime - clock_);
        if (left <= 0) {
            target_->setFadeVolume(fade.handle, fade.targetVolume);
            stopLocked(static_cast<std::int32_t>(i));
            continue;
        }
        // 64-bit, so long fades do not overflow.
        const std::int64_t elapsed = static_cast<std::int32_t>(clock_ - fade.startTime);
        const std::int64_t span = static_cast<std::int32_t>(fade.endTime - fade.startTime);
        // span is never 0 here, since a zero-length fade already ended above. For example, from
        // 10000 to 0 over 1000 ms, after 30 ticks elapsed is 300, so step = 300 * -10000 / 1000 =
        // -3000 and the volume is 7000.
        const std::int64_t step = elapsed * (fade.targetVolume - fade.startVolume) / span;
        target_->setFadeVolume(fade.handle, static_cast<std::int32_t>(step + fade.startVolume));
    }
}

void AudioFader::tickLoop() {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::milliseconds(kTickMilliseconds);
    std::unique_lock<std::mutex> guard(lock_);
    auto deadline = Clock::now() + period;
    while (!quit_) {
        if (running_ == 0) {
            // With nothing running, the thread waits without a timeout. It restarts the period
            // when woken, so the first tick comes a full period after startFade.
            wake_.wait(guard, [this] { return quit_ || running_ > 0; });
            deadline = Clock::now() + period;
            continue;
        }
        // Only quit_ cuts this wait short; a notify from startFade does not.
        wake_.wait_until(guard, deadline, [this] { return quit_; });
        if (quit_) break;
        const auto now = Clock::now();
        if (now < deadline) continue;
        tickLocked();
        // A late tick is not caught up: the next one comes a period later.
        deadline += period;
        // When the thread is already more than a period behind, the schedule restarts from now
        // instead of ticking in a burst.
        if (deadline <= now) deadline = now + period;
    }
}

std::uint32_t AudioFader::clock() const {
    std::lock_guard<std::mutex> guard(lock_);
    return clock_;
}

std::int32_t AudioFader::runningCount() const {
    std::lock_guard<std::mutex> guard(lock_);
    return running_;
}

}  // namespace tov
