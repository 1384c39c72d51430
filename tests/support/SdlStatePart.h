#pragma once
// SDL's share of the state a test must leave as it found it: which
// subsystems run, on which drivers, and the virtual joysticks attached.
// Events, video and joysticks, once started, run for the rest of the process,
// as they do in the game: a test may leave them started, video on the driver
// the environment names; it may not leave one stopped that ran, nor leave any
// other subsystem (sound among them) running.

#include <string>

#include <SDL.h>

namespace velmarin::test {

struct SdlState {
    Uint32 running = 0;  // SDL_INIT_* flags
    std::string videoDriver;
    std::string audioDriver;
    int virtualJoysticks = 0;
};

SdlState readSdlState();
// The changes since before, one line each, and the subsystems put back.
std::string putBackSdlState(const SdlState& before);

}  // namespace velmarin::test
