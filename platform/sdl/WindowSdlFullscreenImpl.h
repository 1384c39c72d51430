#pragma once
// The decision to switch a window in or out of full screen, made by the
// screen that presents in it: it rebuilds its presentation and returns true on
// success.

namespace lumo::core {

class WindowSdlFullscreenImpl {
public:
    virtual ~WindowSdlFullscreenImpl() = default;
    virtual bool switchFullscreen(bool on) = 0;
};

}  // namespace lumo::core
