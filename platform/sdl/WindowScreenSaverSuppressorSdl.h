#pragma once
// Keeps the screen saver and monitor power-off away while enabled: SDL
// inhibits them for the session, and the window refuses the system commands
// that would start them.

#include "platform/core/Window.h"
#include "platform/core/WindowScreenSaverSuppressor.h"
#include "platform/core/WindowSdlRawListener.h"

namespace lumo::core {

class WindowSdlRaw;

class WindowScreenSaverSuppressorSdl final : public WindowScreenSaverSuppressorImpl, public WindowSdlRawListener {
public:
    explicit WindowScreenSaverSuppressorSdl(Window& window);
    ~WindowScreenSaverSuppressorSdl() override;

    void setEnabled(bool on) override;
    bool isEnabled() override { return enabled_; }

    void onDetached() override { raw_ = nullptr; }
    LRESULT onRawMessage(WindowSdlRaw* window, std::uint32_t message, WPARAM wParam, LPARAM lParam,
                         bool& handled) override;

private:
    WindowSdlRaw* raw_ = nullptr;
    bool enabled_ = true;
};

}  // namespace lumo::core
