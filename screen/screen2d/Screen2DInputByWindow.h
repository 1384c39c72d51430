#pragma once
// Screen input from a window's mouse and keyboard attachments.
//
// Mouse positions arrive in client pixels and leave in canvas pixels. A move
// over the border around a scaled or centred canvas counts as leaving it. A
// press, release or wheel turn outside still reaches the listeners, at the
// nearest canvas pixel: they first hear a move there and afterwards a leave.
// Keys and characters are offered to the listeners in order until one claims
// them; a claimed one is consumed for the window too. Focus notifications are
// passed on once per change.

#include <cstdint>
#include <memory>
#include <vector>

#include "image/Rect.h"
#include "platform/core/Window.h"
#include "platform/core/WindowKeyboard.h"
#include "platform/core/WindowMouse.h"
#include "screen/compo/Point.h"
#include "screen/screen2d/Screen2DInput.h"

namespace lumo::screen2d {

struct ScreenSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

class Screen2DInputByWindow : public Screen2DInput,
                              public core::WindowMouseListener,
                              public core::WindowKeyboardListener {
public:
    using Point = imagecompo::Point;
    struct ClampedPoint {
        Point point;
        bool clamped = false;
    };

    Screen2DInputByWindow() = default;
    ~Screen2DInputByWindow() override;

    // Leaves the attachments of an earlier window, then listens to this
    // window's mouse and keyboard at priority 0, and takes its focus state.
    void attach(const std::shared_ptr<core::Window>& window);

    void addListener(Screen2DInputListener* listener) override;
    void removeListener(Screen2DInputListener* listener) override;
    core::WindowPoint getMousePosition() override;
    bool isKeyDown(std::uint32_t virtualKey) override;

    // Where the canvas lies in the client area, and the canvas size.
    virtual Rect getViewRect() = 0;
    virtual ScreenSize getScreenSize() = 0;

    // Client pixels to canvas pixels; without a view every point maps outside.
    Point windowToScreen(std::int32_t x, std::int32_t y);
    // Canvas pixels to client pixels.
    Point screenToWindow(std::int32_t x, std::int32_t y);
    bool containsScreenPoint(const Point& point);
    ClampedPoint clampToScreen(std::int32_t x, std::int32_t y);

    // Window mouse and keyboard events.
    void onMouseMove(core::WindowMouseEvent& event) override;
    void onLeftButtonDown(core::WindowMouseEvent& event) override;
    void onLeftButtonUp(core::WindowMouseEvent& event) override;
    void onRightButtonDown(core::WindowMouseEvent& event) override;
    void onRightButtonUp(core::WindowMouseEvent& event) override;
    void onMiddleButtonDown(core::WindowMouseEvent& event) override;
    void onMiddleButtonUp(core::WindowMouseEvent& event) override;
    void onMouseWheel(core::WindowMouseEvent& event) override;
    void onMouseLeave(core::WindowMouseEvent& event) override;
    void onKey(core::WindowKeyEvent& event) override;
    void onCharacter(core::WindowKeyEvent& event) override;
    void onFocusGained(core::WindowKeyEvent& event) override;
    void onFocusLost(core::WindowKeyEvent& event) override;

protected:
    const std::shared_ptr<core::Window>& getWindow() const { return window_; }

private:
    void detachFeatures();
    // Calls the operation on every listener present when it starts that is
    // still present when its turn comes.
    template <class Call>
    void notifyAll(const Call& call);
    // Asks the listeners in turn until one sets the flag; true when one did.
    template <class Call>
    bool offer(const Call& call);
    // A press, release or wheel turn at the nearest canvas pixel.
    template <class Call>
    void deliverClamped(const core::WindowMouseEvent& event, const Call& call);
    void leave();

    std::shared_ptr<core::Window> window_;
    std::shared_ptr<core::WindowMouse> mouse_;
    std::shared_ptr<core::WindowKeyboard> keyboard_;
    std::vector<Screen2DInputListener*> listeners_;
    bool focused_ = false;
    bool inside_ = false;
};

}  // namespace lumo::screen2d
