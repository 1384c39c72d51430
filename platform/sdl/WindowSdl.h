/*
 * Declares the SDL window implementation. It holds the creation parameters and the raw window side
 * by side, and created_ picks which of them a setter changes. The raw window is a member, so it
 * lives and dies with this object, and getRaw hands out a reference into it for the keyboard,
 * mouse and other attachments. The full-screen handler is supplied from outside through
 * setFullscreenHandler.
 */
#pragma once
// The SDL implementation of a window: it keeps the creation parameters until
// the window is created and owns the raw window.

#include "platform/core/Window.h"
#include "platform/sdl/WindowSdlFullscreenImpl.h"
#include "platform/sdl/WindowSdlRaw.h"

namespace lumo::core {

class WindowSdl final : public WindowPlatformImpl {
public:
    WindowSdl() = default;

    void setTitle(const std::u16string& title) override;
    void setOverlappedStyle() override;
    void setFixedFrameStyle() override;
    void setResizable(bool on) override;
    void setPopupStyle() override;
    void setMinimizeBox(bool on) override;
    void setMaximizeBox(bool on) override;
    void setDefaultPosition() override;
    void setCenteredPosition() override;
    void setPosition(std::int32_t x, std::int32_t y) override;
    void setDefaultSize() override;
    void setClientSize(std::int32_t width, std::int32_t height) override;
    void setWindowSize(std::int32_t width, std::int32_t height) override;
    void setOwner(const Window& owner) override;
    void setWhiteBackground() override;
    void setIcon(const std::u16string& resourceName) override;
    // The product is taken in 64 bits so that large sizes cannot overflow. For example, 50000 ×
    // 50000 is 2.5e9, beyond the int32 range. A zero in either dimension means there is no fixed
    // size.
    bool hasFixedClientSize() override { return fixedWidth_ * static_cast<std::int64_t>(fixedHeight_) > 0; }
    void setFixedClientSize(std::int32_t width, std::int32_t height) override;
    WindowSize getClientSize() override;
    WindowSize getNormalClientSize() override { return raw_.getNormalClientSize(); }
    WindowSize getCurrentClientSize() override { return raw_.getCurrentClientSize(); }
    void restoreClientSize() override;
    WindowPoint getNormalPosition() override { return raw_.getNormalPosition(); }
    WindowPoint getWindowPosition() override;
    bool isResizable() override;
    bool isMaximized() override { return raw_.isMaximized(); }
    bool isMinimized() override { return raw_.isMinimized(); }
    bool setFullscreen(bool on) override;
    bool isFullscreen() override { return fullscreen_; }
    bool getFullscreen() override { return fullscreen_; }
    void setClassName(const std::u16string& name) override;
    bool create() override;
    void setMaximizeOnShow() override { maximizeOnShow_ = true; }
    void show() override;
    void showDefault() override;
    void maximize() override;
    void restore() override;
    void destroy() override { raw_.destroy(); }
    void activate() override;
    bool hasFocus() override { return raw_.hasFocus(); }
    bool addRawListener(WindowSdlRawListener* listener) override;
    void removeRawListener(WindowSdlRawListener* listener) override { raw_.removeListener(listener); }

    // Stored as given; this class only calls it from setFullscreen.
    void setFullscreenHandler(WindowSdlFullscreenImpl* handler) { fullscreenHandler_ = handler; }
    WindowSdlFullscreenImpl* getFullscreenHandler() const { return fullscreenHandler_; }

    bool isCreated() const { return created_; }
    WindowSdlRaw& getRaw() { return raw_; }
    const WindowSdlRawCreateParam& getCreateParam() const { return param_; }

private:
    // Changes the style as the setters do: the creation style before creation,
    // the raw window's (or its saved full-screen) style after.
    void changeStyle(std::uint32_t set, std::uint32_t clear);

    // False until create succeeds; it decides whether setters go to param_ or raw_.
    bool created_ = false;
    WindowSdlRaw raw_;
    WindowSdlRawCreateParam param_;
    // Once set it is never cleared, so every later show maximises.
    bool maximizeOnShow_ = false;
    // Both start at 0, which means no fixed client size.
    std::int32_t fixedWidth_ = 0;
    std::int32_t fixedHeight_ = 0;
    WindowSdlFullscreenImpl* fullscreenHandler_ = nullptr;
    // Changes only when a switch succeeds, or when no handler is set; isFullscreen and
    // getFullscreen both report it.
    bool fullscreen_ = false;
};

}  // namespace lumo::core
