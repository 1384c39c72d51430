#pragma once
// Stops SDL's video where a test wants the next window to start it afresh
// (on another driver, say).

#include <SDL.h>

namespace velmarin::test {

// Only video that runs is stopped: SDL counts every stop of video as a stop
// of its events too, and a stop too many would end the events the
// application's pump started for itself, so that no posted message arrives.
inline void stopSdlVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace velmarin::test
