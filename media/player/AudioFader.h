#pragma once
// Linear volume fades of the player's sounds. While at least one fade runs a
// tick thread steps every running fade each 10 ms; otherwise it waits on a
// condition variable. The fade clock counts ticks, not wall time: a late tick
// advances it by 10 ms all the same, so a fade of t ms always takes t / 10
// ticks rounded up.
//
// Locks are taken in the order: the fader's, then the target's (the player
// takes its own and the buffer's inside). The target never calls the fader
// while holding its own lock.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "media/player/AudioFaderTarget.h"

namespace tov {

class AudioFader {
public:
    static constexpr std::uint32_t kTickMilliseconds = 10;

    enum class Ticking {
        kThread,  // a thread of its own ticks while fades run
        kManual,  // only calls of tick do (tests)
    };

    explicit AudioFader(Ticking ticking = Ticking::kThread) : ticking_(ticking) {}
    // Stops and joins the tick thread without holding the fader's lock.
    ~AudioFader();
    AudioFader(const AudioFader&) = delete;
    AudioFader& operator=(const AudioFader&) = delete;

    // Not owned; null stops all fading.
    void setTarget(AudioFaderTarget* target);

    // A waiting fade from the target's current volume to volume over
    // milliseconds, first cancelling every fade of the handle. Its index, or
    // -1 without a target or for handle -1.
    std::int32_t addFade(std::int32_t handle, std::int32_t volume, std::int32_t milliseconds);
    void startFade(std::int32_t index);
    // The fade stays in the table, stopped, until it is cancelled.
    void stopFade(std::int32_t index);
    // Sets a running fade's target volume at once and stops it.
    void finish(std::int32_t index);
    // Stops the fade and frees its index.
    void cancel(std::int32_t index);

    // One step of 10 ms.
    void tick();

    std::uint32_t clock() const;
    std::int32_t runningCount() const;

private:
    struct Fade {
        bool used = false;
        bool running = false;
        std::int32_t handle = -1;
        std::int32_t startVolume = 0;
        std::int32_t targetVolume = 0;
        std::uint32_t startTime = 0;
        std::uint32_t endTime = 0;
    };

    Fade* findLocked(std::int32_t index);
    void stopLocked(std::int32_t index);
    void tickLocked();
    void tickLoop();

    const Ticking ticking_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::vector<Fade> fades_;
    AudioFaderTarget* target_ = nullptr;
    std::uint32_t clock_ = 0;
    std::int32_t running_ = 0;
    bool quit_ = false;
    std::thread thread_;
};

}  // namespace tov
