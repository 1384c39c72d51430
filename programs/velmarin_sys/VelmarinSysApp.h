#pragma once
// The game program's application: the engine's start-up under this program's
// name. The program exits with 0 when the scenario ends, the window is closed
// or a running copy took over its requests, and with 1 when start-up fails or
// a fault stops the scenario.

#include "game/AppBase.h"

class VelmarinSysApp final : public tov::AppBase {
public:
    VelmarinSysApp() : AppBase(u"velmarin_sys") {}

    // Starts the game and runs it to its end; the program's exit status.
    int play();

    static void logOutOfMemory();
};
