#include "VelmarinSysApp.h"

int main(int argc, char** argv) {
    lumo::core::AppPlatformImpl& platform = lumo::core::initFromMain(argc, argv);
    int exitCode;
    {
        VelmarinSysApp app;
        app.run();
        exitCode = platform.getExitCode();
    }
    return exitCode;
}
