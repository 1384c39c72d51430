#pragma once
// The owner of a window's SDL_Window. It creates the window from its creation
// parameters, turns the SDL events of its window into the engine's window
// messages (numbered as Windows numbers them) and offers each message to its
// raw listeners, newest first, before its own default handling. It also holds
// the window's geometry and its full-screen state.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/WinDefs.h"
#include "platform/core/Window.h"
#include "platform/core/WindowSdlRawListener.h"
#include "platform/sdl/SdlEventHandler.h"

namespace lumo::core {

struct WindowSdlRawCreateParam {
    std::u16string registeredClassName;
    std::u16string className;
    std::u16string title;
    std::uint32_t style = 0x06CF0000;  // WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN
    std::uint32_t exStyle = 0;
    // x and y are offsets from the centred position when true.
    bool centered = false;
    std::int32_t x = CW_USEDEFAULT;
    std::int32_t y = CW_USEDEFAULT;
    bool sizeIsClientSize = false;
    std::int32_t width = CW_USEDEFAULT;
    std::int32_t height = CW_USEDEFAULT;
    const class WindowSdlRaw* parent = nullptr;
    std::u16string iconName;
    bool whiteBackground = false;
};

struct WindowRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const WindowRect&) const = default;
};

class WindowSdlRaw final : public SdlEventHandler {
public:
    WindowSdlRaw() = default;
    WindowSdlRaw(const WindowSdlRaw&) = delete;
    WindowSdlRaw& operator=(const WindowSdlRaw&) = delete;
    ~WindowSdlRaw() override;

    // The class name the window is created under: the registered name when
    // given, else the class name, else a generated one. The engine looks its
    // other instance up by it.
    std::u16string registerClass(const WindowSdlRawCreateParam& param);
    bool create(const WindowSdlRawCreateParam& param);
    void destroy();

    SDL_Window* sdlWindow() const { return window_; }
    const std::u16string& className() const { return className_; }

    void addListener(WindowSdlRawListener* listener);
    void removeListener(WindowSdlRawListener* listener);

    // Offers a message to the listeners, then to the default handling, as
    // sending a message to the window does.
    LRESULT handleMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam);
    bool handleSdlEvent(const SDL_Event& event) override;

    // Styles: the saved styles in full screen, else the window's.
    std::uint32_t getStyle() const;
    std::uint32_t getExStyle() const;
    void setStyles(std::uint32_t style, std::uint32_t exStyle);
    void setOverlappedStyle();
    void setResizableStyle(bool on);
    void setPopupStyle();
    void setMinimizeBoxStyle(bool on);
    void setMaximizeBoxStyle(bool on);

    void setClientSize(std::int32_t width, std::int32_t height);
    void setWindowSize(std::int32_t width, std::int32_t height);
    WindowRect getWindowRect() const;
    WindowRect getNormalWindowRect() const;
    WindowSize getCurrentClientSize() const;
    WindowSize getNormalClientSize() const;
    WindowPoint getNormalPosition() const;
    // The outer size of a client area of the given size with the given style.
    WindowSize adjustWindowSize(std::int32_t width, std::int32_t height, std::uint32_t style) const;

    bool isMaximized() const;
    bool isMinimized() const;
    bool hasFocus() const { return window_ && focused_; }
    // The state of a virtual key as the messages so far left it.
    bool isKeyDown(std::uint32_t virtualKey) const { return keyState_[virtualKey & 0xFF]; }
    // Asks for one WM_MOUSELEAVE when the cursor next leaves the window.
    void trackMouseLeave() { trackingLeave_ = true; }
    WindowPoint screenToClient(WindowPoint screen) const;
    // Typed text (WM_CHAR from the keyboard layout and the input method)
    // arrives only while text input is on; it starts off.
    void setTextInputActive(bool on);
    static bool isTextInputActive();

    // Full screen.
    bool changeToFullscreen(std::int32_t width, std::int32_t height);
    void changeToWindowed();
    bool isInFullscreen() const { return inFullscreen_; }
    bool displayModeChanged() const { return displayModeChanged_; }
    WindowSize getFullscreenSize() const { return {fullscreenWidth_, fullscreenHeight_}; }
    // Set by the screen while it presents in full screen; on one monitor the
    // window then leaves full screen when the program is switched away from and
    // comes back to it when switched back to.
    void setFullscreenWanted(bool on) { fullscreenWanted_ = on; }
    void setKeepDesktopMode(bool on) { keepDesktopMode_ = on; }
    // 0 means not requested.
    void setRequestedMode(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel,
                          std::int32_t refreshRate);

private:
    bool changeDisplayModeForFullscreen(std::int32_t width, std::int32_t height, int& display, SDL_DisplayMode& mode,
                                        std::int32_t& fullscreenWidth, std::int32_t& fullscreenHeight);
    LRESULT defaultHandling(std::uint32_t message, WPARAM wParam, LPARAM lParam);
    void applyStyles();
    void rememberNormalRect();
    // A full-screen failure box (MessageBox.h): the message id and the
    // caption, translated.
    void showMessage(const char* id);

    // Event translation (WindowSdlRawEvents.cpp).
    void translateKey(const SDL_KeyboardEvent& key);
    void translateText(const char* utf8);
    void translateMouseMotion(const SDL_MouseMotionEvent& motion);
    void translateMouseButton(const SDL_MouseButtonEvent& button);
    void translateMouseWheel(const SDL_MouseWheelEvent& wheel);
    void translateWindowEvent(const SDL_WindowEvent& event);
    WPARAM mouseKeyFlags() const;
    void setKeyState(std::uint32_t vk, std::uint32_t specificVk, bool down);

    SDL_Window* window_ = nullptr;
    std::uint32_t windowId_ = 0;
    std::u16string className_;
    std::vector<WindowSdlRawListener*> listeners_;  // newest first

    std::uint32_t style_ = 0;
    std::uint32_t exStyle_ = 0;
    WindowRect normalRect_;  // client origin and size while neither minimised nor maximised
    bool pendingNormalSize_ = false;

    bool focused_ = false;
    bool trackingLeave_ = false;
    bool lastKeyRepeat_ = false;
    std::uint32_t buttons_ = 0;  // MK_ bits of the buttons down
    std::array<bool, 256> keyState_{};

    bool fullscreenWanted_ = false;
    std::int32_t wantedWidth_ = 0;
    std::int32_t wantedHeight_ = 0;
    bool inFullscreen_ = false;
    bool displayModeChanged_ = false;
    std::uint32_t savedStyle_ = 0;
    std::uint32_t savedExStyle_ = 0;
    WindowRect savedRect_;
    WindowPoint savedClientOffset_;  // client origin inside the saved rectangle
    WindowSize savedClientSize_;
    std::int32_t fullscreenWidth_ = 0;
    std::int32_t fullscreenHeight_ = 0;
    int monitor_ = -1;
    bool keepDesktopMode_ = false;
    std::int32_t requestedWidth_ = 0;
    std::int32_t requestedHeight_ = 0;
    std::int32_t requestedBitsPerPixel_ = 0;
    std::int32_t requestedRefreshRate_ = 0;
};

}  // namespace lumo::core
