/*
 * Takes snapshots of SDL's started subsystems, its drivers and its count of virtual joysticks.
 * After a test, putBackSdlState compares a fresh snapshot with the one taken before and stops
 * subsystems the test left running, except those kept once started. It restarts subsystems the
 * test stopped, restarts video or audio whose driver changed, and detaches extra virtual
 * joysticks. It returns one message line for each change.
 */
#include "tests/support/SdlStatePart.h"

#include <strings.h>

#include <cstdlib>

namespace velmarin::test {
namespace {

// The verb travels with the name so each message reads as a sentence, such as "SDL's joysticks
// were stopped".
struct Subsystem {
    Uint32 flag;
    const char* name;  // with its verb
};

// Events last: starting video or joysticks again starts them too.
constexpr Subsystem kSubsystems[] = {
    {SDL_INIT_VIDEO, "video was"},          {SDL_INIT_AUDIO, "audio was"},
    {SDL_INIT_JOYSTICK, "joysticks were"},  {SDL_INIT_GAMECONTROLLER, "game controllers were"},
    {SDL_INIT_HAPTIC, "haptic devices were"}, {SDL_INIT_SENSOR, "sensors were"},
    {SDL_INIT_TIMER, "timers were"},        {SDL_INIT_EVENTS, "events were"},
};

// What the engine starts on first use and keeps until the process ends.
constexpr Uint32 kKeptOnceStarted = SDL_INIT_EVENTS | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK;

std::string text(const char* s) { return s ? s : ""; }

// Returns 0 without asking SDL about devices when joysticks are not initialised.
int countVirtualJoysticks() {
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return 0;
    int count = 0;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) count += SDL_JoystickIsVirtual(i) ? 1 : 0;
    return count;
}

// Walks from the highest index down, so a detach never shifts an index still to be visited. The
// count is taken again on each step, and the walk stops once no more than keep remain.
void detachVirtualJoysticks(int keep) {
    for (int i = SDL_NumJoysticks() - 1; i >= 0 && countVirtualJoysticks() > keep; --i) {
        if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    }
}

}  // namespace

SdlState readSdlState() {
    SdlState state;
    // With 0, SDL_WasInit returns the mask of every subsystem that is started.
    state.running = SDL_WasInit(0);
    state.videoDriver = text(SDL_GetCurrentVideoDriver());
    state.audioDriver = text(SDL_GetCurrentAudioDriver());
    state.virtualJoysticks = countVirtualJoysticks();
    return state;
}

std::string putBackSdlState(const SdlState& before) {
    const SdlState after = readSdlState();
    std::string changes;
    // stopped holds subsystems that ran before and not now. leftRunning holds those that run now,
    // did not run before and are not kept once started. For example, before VIDEO and after
    // VIDEO|AUDIO|EVENTS gives AUDIO alone.
    const Uint32 stopped = before.running & ~after.running;
    const Uint32 leftRunning = after.running & ~before.running & ~kKeptOnceStarted;
    for (const Subsystem& s : kSubsystems) {
        if (leftRunning & s.flag) {
            changes += std::string("\n  SDL's ") + s.name + " left running";
            SDL_QuitSubSystem(s.flag);
        }
    }
    for (const Subsystem& s : kSubsystems) {
        if (stopped & s.flag) {
            // The messages the application posts would never arrive, and the
            // next test that runs a loop would wait for ever.
            changes += std::string("\n  SDL's ") + s.name + " stopped";
            // An earlier restart in this loop may already have brought this subsystem back, so it
            // is started here only if it is still down.
            if (!SDL_WasInit(s.flag)) SDL_InitSubSystem(s.flag);
        }
    }

    // By now the environment names the drivers it did before the test.
    const bool videoBoth = (before.running & after.running & SDL_INIT_VIDEO) != 0;
    // Both drivers come from snapshots taken before anything above was restarted. The quit and
    // init pair starts video again on the driver the environment now names.
    if (videoBoth && before.videoDriver != after.videoDriver) {
        changes += "\n  SDL's video was started again on the driver " + after.videoDriver + " (it ran on " +
                   before.videoDriver + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
    } else if ((after.running & ~before.running & SDL_INIT_VIDEO) != 0) {
        const std::string named = text(std::getenv("SDL_VIDEODRIVER"));
        if (!named.empty() && strcasecmp(named.c_str(), after.videoDriver.c_str()) != 0) {
            changes += "\n  SDL's video was left running on the driver " + after.videoDriver + ", not on " + named +
                       ", which the environment names";
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    if ((before.running & after.running & SDL_INIT_AUDIO) != 0 && before.audioDriver != after.audioDriver) {
        changes += "\n  SDL's audio was started again on the driver " + after.audioDriver + " (it ran on " +
                   before.audioDriver + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_InitSubSystem(SDL_INIT_AUDIO);
    }
    if (after.virtualJoysticks != before.virtualJoysticks) {
        changes += "\n  " + std::to_string(after.virtualJoysticks) + " virtual joysticks were left attached (" +
                   std::to_string(before.virtualJoysticks) + " before)";
        // For example, 3 virtual joysticks left after 1 before detaches the two with the highest
        // indices.
        detachVirtualJoysticks(before.virtualJoysticks);
    }
    // Empty when the test changed nothing.
    return changes;
}

}  // namespace velmarin::test
