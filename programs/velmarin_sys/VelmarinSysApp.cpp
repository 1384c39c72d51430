#include "VelmarinSysApp.h"

#include <cstdio>

#include "platform/core/ResourceTable.h"
#include "platform/core/Window.h"
#include "platform/sdl/WindowSdl.h"
#include "platform/text/Utf8.h"

VelmarinSysApp::VelmarinSysApp() : App(u"velmarin_sys") {}

bool VelmarinSysApp::init() {
    // The scenario name pattern the program looks for when none is given.
    std::string pattern = "*.sec5";
    if (auto resource = lumo::core::findResource("STRING", "115")) {
        pattern.assign(resource->begin(), resource->end());
    }
    std::string scenario = getCommandLineArgCount() > 1 ? lumo::text::utf16ToUtf8(getCommandLineArg(1)) : pattern;
    std::fprintf(stderr, "velmarin_sys: scenario %s\n", scenario.c_str());
    auto window = std::make_shared<lumo::core::Window>(std::make_unique<lumo::core::WindowSdl>());
    window->setTitle(u"velmarin_sys");
    window->setFixedFrameStyle();
    window->setFixedClientSize(800, 600);
    window->setCenteredPosition();
    if (!window->create()) {
        std::fprintf(stderr, "velmarin_sys: the main window could not be created.\n");
        return false;
    }
    setMainWindow(window);
    std::fprintf(stderr, "velmarin_sys: running the main loop; the scenario machine is not part of this build yet.\n");
    return true;
}
