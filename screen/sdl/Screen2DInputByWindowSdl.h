#pragma once
// The screen input of an SDL window's screen: the view geometry comes from the
// screen, and the input method's window is placed through SDL.

#include "screen/screen2d/Screen2DInputByWindow.h"

namespace lumo::screen2d {

class Screen2DByWindowSdl;

class Screen2DInputByWindowSdl final : public Screen2DInputByWindow {
public:
    explicit Screen2DInputByWindowSdl(Screen2DByWindowSdl* screen) : screen_(screen) {}

    Rect getViewRect() override;
    ScreenSize getScreenSize() override;
    // The canvas point in window pixels becomes SDL's text-input rectangle.
    void setImePosition(std::int32_t x, std::int32_t y) override;
    void setTextInputActive(bool on) override;

private:
    Screen2DByWindowSdl* screen_;
};

}  // namespace lumo::screen2d
