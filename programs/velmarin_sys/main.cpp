#include <new>

#include "VelmarinSysApp.h"

int main(int argc, char** argv) {
    lumo::core::AppPlatformImpl& platform = lumo::core::initFromMain(argc, argv);
    try {
        VelmarinSysApp app;
        // A start-up that failed never ran the main loop: no quit request
        // carries its result. A copy that handed its requests over is done.
        if (!app.run()) return app.handedOver() ? 0 : 1;
        return app.stoppedByFault() ? 1 : platform.getExitCode();
    } catch (const std::bad_alloc&) {
        // Whatever ran out of memory outside the scenario's own steps, which
        // stop the scenario themselves, ends the program here.
        VelmarinSysApp::logOutOfMemory();
        return 1;
    }
}
