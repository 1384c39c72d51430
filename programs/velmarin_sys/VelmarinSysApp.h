#pragma once
// The game program's application: the engine's start-up under this program's
// name. The program exits with 0 when the scenario ends, the window is closed
// or a running copy took over its requests, and with 1 when start-up fails or
// a fault stops the scenario.

#include "game/AppBase.h"

class VelmarinSysApp final : public tov::AppBase {
public:
    VelmarinSysApp() : AppBase(u"velmarin_sys") {}

    static void logOutOfMemory();
};
