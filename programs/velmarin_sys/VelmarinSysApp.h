#pragma once
// The game program's application: the engine's start-up under this program's
// name, with the offer to recover an automatic save the scenario left behind
// ("autosave.sdt.bak", written by the scenario's own saves; a normal end
// removes it, a fault keeps it). The program exits with 0 when the scenario ends, the window is
// closed, it is asked to end (SIGTERM, SIGINT; during start-up too, a box
// before the window then answering as cancelled) or a running copy took over
// its requests, and with 1 when start-up fails or a fault stops the scenario.

#include "game/AppBase.h"

class VelmarinSysApp final : public tov::AppBase {
public:
    static constexpr char16_t kAutosaveFileName[] = u"autosave.sdt.bak";

    VelmarinSysApp() : AppBase(u"velmarin_sys") {}

    bool init() override;
    void onMainWindowDestroyed() override;

    // Starts the game and runs it to its end; the program's exit status.
    int play();

    static void logOutOfMemory();

private:
    // Asks whether to go on from the automatic save, when a readable one is there.
    void offerAutosaveRecovery();
};
