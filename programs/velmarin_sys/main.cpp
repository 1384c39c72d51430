#include <new>

#include "VelmarinSysApp.h"

#if defined(__SANITIZE_ADDRESS__)
// Sanitized builds: fontconfig keeps its configuration for the life of the
// process, as the system libraries below the text rasteriser do.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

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
