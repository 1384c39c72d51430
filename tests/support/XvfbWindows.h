#pragma once
// The windows of a test's own X server (XvfbServer) as the X tools see them:
// found by name, waited for until shown.

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ToolRunner.h"
#include "tests/support/XvfbServer.h"

namespace velmarin::test {

// An X tool run on the test's display.
inline ToolResult onDisplay(const XvfbServer& x, const std::string& command) {
    return runTool("DISPLAY=" + x.display() + " " + command);
}

// The windows named name, shown or not, anywhere in the display's tree, as
// xwininfo writes their ids. xwininfo is asked rather than xdotool, whose
// name search does not read the UTF-8 names the desktop's windows carry.
inline std::vector<std::string> windowsNamed(const XvfbServer& x, const std::string& name) {
    std::vector<std::string> ids;
    std::istringstream tree(onDisplay(x, "xwininfo -root -tree").output);
    const std::string quoted = " \"" + name + "\": ";
    for (std::string line; std::getline(tree, line);) {
        if (line.find(quoted) == std::string::npos) continue;
        std::istringstream fields(line);
        std::string id;
        fields >> id;
        ids.push_back(id);
    }
    return ids;
}

// How long a test waits for a program's window: only a hang should reach it,
// since a program built with a sanitizer on a loaded machine can take minutes
// to show its first window.
constexpr double kProgramWindowWaitSeconds = 240;

// Waits at most seconds for a shown window named name, other than the one
// given as before; its id, or empty.
inline std::string awaitShownWindow(const XvfbServer& x, const std::string& name, double seconds,
                                    const std::string& before = {}) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        for (const std::string& id : windowsNamed(x, name))
            if (id != before &&
                onDisplay(x, "xwininfo -id " + id).output.find("Map State: IsViewable") != std::string::npos)
                return id;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return {};
}

}  // namespace velmarin::test
