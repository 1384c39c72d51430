#include <new>

#include "VelmarinSysApp.h"

#if defined(__SANITIZE_ADDRESS__)
// Sanitized builds: fontconfig keeps its configuration for the life of the
// process, as the system libraries below the text rasteriser do.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

int main(int argc, char** argv) {
    lumo::core::initFromMain(argc, argv);
    try {
        VelmarinSysApp app;
        return app.play();
    } catch (const std::bad_alloc&) {
        // Whatever ran out of memory outside the scenario's own steps, which
        // stop the scenario themselves, ends the program here.
        VelmarinSysApp::logOutOfMemory();
        return 1;
    }
}
