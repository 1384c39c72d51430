#include "VelmarinSysApp.h"

int main(int argc, char** argv) {
    lumo::core::AppPlatformImpl& platform = lumo::core::initFromMain(argc, argv);
    int exitCode;
    {
        VelmarinSysApp app;
        // A start-up that failed never ran the main loop: no quit request
        // carries its result.
        exitCode = app.run() ? platform.getExitCode() : 1;
    }
    return exitCode;
}
