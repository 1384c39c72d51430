#pragma once
// Stops SDL's video where a test wants the next window to start it afresh
// (on another driver, say), and puts it back afterwards.

#include <SDL.h>

#include <optional>

#include "tests/support/ScopedEnvironment.h"

namespace velmarin::test {

// Only video that runs is stopped: SDL counts every stop of video as a stop
// of its events too, and a stop too many would end the events the
// application's pump started for itself, so that no posted message arrives.
inline void stopSdlVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// SDL's video on the driver a test names (dummy, x11 ...) for as long as this
// lives: video that runs is stopped, so that the next window starts it on that
// driver. At the end it is stopped again and, where it ran before, started as
// it was, on the driver the environment named before; the test's windows
// must be gone by then.
class SdlVideoOnDriver {
public:
    explicit SdlVideoOnDriver(const char* driver) : ran_(SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        stopSdlVideo();
        environment_.emplace();
        environment_->set("SDL_VIDEODRIVER", driver);
    }
    ~SdlVideoOnDriver() {
        stopSdlVideo();
        environment_.reset();
        if (ran_) SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    SdlVideoOnDriver(const SdlVideoOnDriver&) = delete;
    SdlVideoOnDriver& operator=(const SdlVideoOnDriver&) = delete;

private:
    bool ran_;
    std::optional<ScopedEnvironment> environment_;
};

}  // namespace velmarin::test
