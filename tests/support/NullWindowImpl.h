/*
 * Implements each window operation it overrides as a no-op: setters and actions ignore their
 * arguments, size and position queries return a value-initialized WindowSize or WindowPoint, and
 * every yes-or-no query answers false. No state is kept, so nothing set through it is ever
 * reported back. A test fake can derive from it and override only the few operations it needs to
 * observe or answer differently.
 */
#pragma once
// A window implementation that does nothing and reports an empty window, for
// tests whose fakes care about a few operations only.

#include "platform/core/Window.h"

namespace velmarin::test {

class NullWindowImpl : public lumo::core::WindowPlatformImpl {
public:
    void setTitle(const std::u16string&) override {}
    void setOverlappedStyle() override {}
    void setFixedFrameStyle() override {}
    void setResizable(bool) override {}
    void setPopupStyle() override {}
    void setMinimizeBox(bool) override {}
    void setMaximizeBox(bool) override {}
    void setDefaultPosition() override {}
    void setCenteredPosition() override {}
    void setPosition(std::int32_t, std::int32_t) override {}
    void setDefaultSize() override {}
    void setClientSize(std::int32_t, std::int32_t) override {}
    void setWindowSize(std::int32_t, std::int32_t) override {}
    void setOwner(const lumo::core::Window&) override {}
    void setWhiteBackground() override {}
    void setIcon(const std::u16string&) override {}
    // A size passed to setFixedClientSize is not remembered, so this keeps answering false
    // afterwards.
    bool hasFixedClientSize() override { return false; }
    void setFixedClientSize(std::int32_t, std::int32_t) override {}
    // All three size queries and both position queries return {}, whatever was set before.
    lumo::core::WindowSize getClientSize() override { return {}; }
    lumo::core::WindowSize getNormalClientSize() override { return {}; }
    lumo::core::WindowSize getCurrentClientSize() override { return {}; }
    void restoreClientSize() override {}
    lumo::core::WindowPoint getNormalPosition() override { return {}; }
    lumo::core::WindowPoint getWindowPosition() override { return {}; }
    bool isResizable() override { return false; }
    bool isMaximized() override { return false; }
    bool isMinimized() override { return false; }
    // Fullscreen is refused, and isFullscreen and getFullscreen stay false after any call.
    bool setFullscreen(bool) override { return false; }
    bool isFullscreen() override { return false; }
    bool getFullscreen() override { return false; }
    void setClassName(const std::u16string&) override {}
    // Creation reports failure, yet show, maximize and the other actions after it still just
    // return.
    bool create() override { return false; }
    void setMaximizeOnShow() override {}
    void show() override {}
    void showDefault() override {}
    void maximize() override {}
    void restore() override {}
    void destroy() override {}
    void activate() override {}
    bool hasFocus() override { return false; }
    // The listener is neither kept nor called, and false reports that it was not added.
    bool addRawListener(lumo::core::WindowSdlRawListener*) override { return false; }
};

}  // namespace velmarin::test
