#include <new>

#include "VelmarinSysApp.h"
#include "platform/core/Sanitizers.h"

#if defined(VELMARIN_ADDRESS_SANITIZER)
// Sanitized builds: fontconfig keeps its configuration for the life of the
// process, as the system libraries below the text rasteriser do.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
#if defined(VELMARIN_THREAD_SANITIZER)
// The boxes and the save dialog shown through GTK: GLib, GIO and fontconfig
// run work of theirs on worker threads beside the main one and hand it over
// through locks and atomics of their own, which the race detector cannot see
// in libraries built without it, so it reports their hand-overs as races.
// The game itself calls them from its main thread only.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libglib-2.0.so\n"
           "race:libgio-2.0.so\n"
           "race:libgobject-2.0.so\n"
           "race:libgtk-3.so\n"
           "race:libgdk-3.so\n"
           "race:libfontconfig.so\n";
}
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
