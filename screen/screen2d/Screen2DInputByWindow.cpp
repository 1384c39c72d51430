/*
 * Turns a window's mouse and keyboard events into canvas coordinates and passes them to the
 * listeners in the order they were added. attach subscribes to the window's mouse and keyboard
 * attachments and detachFeatures unsubscribes; inside_ and focused_ remember what listeners were
 * last told, so each mouse exit and each focus change is reported once. Moves outside the canvas
 * become a single mouseLeave, while buttons and wheel are clamped to its edge. Keys and characters
 * are offered to one listener after another until one handles them.
 */
#include "screen/screen2d/Screen2DInputByWindow.h"

#include <algorithm>

namespace lumo::screen2d {

// Unsubscribing here stops the window's mouse and keyboard from calling into this object after it
// is gone.
Screen2DInputByWindow::~Screen2DInputByWindow() { detachFeatures(); }

void Screen2DInputByWindow::detachFeatures() {
    if (mouse_) mouse_->removeListener(this);
    if (keyboard_) keyboard_->removeListener(this);
    mouse_.reset();
    keyboard_.reset();
}

void Screen2DInputByWindow::attach(const std::shared_ptr<core::Window>& window) {
    // Unsubscribing from the old attachments first leaves this object registered with at most the
    // new window's mouse and keyboard.
    detachFeatures();
    window_ = window;
    if (!window_) {
        focused_ = false;
        return;
    }
    mouse_ = window_->findAttachment<core::WindowMouse>();
    keyboard_ = window_->findAttachment<core::WindowKeyboard>();
    if (mouse_) mouse_->addListener(this, 0);
    if (keyboard_) keyboard_->addListener(this, 0);
    // Taken from the window, so focus events notify only on a real change.
    focused_ = window_->hasFocus();
}

void Screen2DInputByWindow::addListener(Screen2DInputListener* listener) {
    if (!listener || std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return;
    listeners_.push_back(listener);
}

void Screen2DInputByWindow::removeListener(Screen2DInputListener* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it != listeners_.end()) listeners_.erase(it);
}

core::WindowPoint Screen2DInputByWindow::getMousePosition() {
    if (!mouse_ || !window_) return {};
    return mouse_->getCursorPosition();
}

bool Screen2DInputByWindow::isKeyDown(std::uint32_t virtualKey) {
    return keyboard_ && keyboard_->isKeyDown(virtualKey);
}

// Offsets inside the view rectangle are scaled to the canvas size in 64 bits: view {100, 50, 800,
// 600} over a 400x300 canvas maps (500, 350) to (200, 150). An empty view gives (-1, -1), which
// lies outside the canvas.
Screen2DInputByWindow::Point Screen2DInputByWindow::windowToScreen(std::int32_t x, std::int32_t y) {
    const Rect view = getViewRect();
    const ScreenSize size = getScreenSize();
    if (view.isEmpty()) return Point{-1, -1};
    return Point{saturateToInt32((std::int64_t{x} - view.x) * size.width / view.width),
                 saturateToInt32((std::int64_t{y} - view.y) * size.height / view.height)};
}

Screen2DInputByWindow::Point Screen2DInputByWindow::screenToWindow(std::int32_t x, std::int32_t y) {
    const Rect view = getViewRect();
    const ScreenSize size = getScreenSize();
    // Without a canvas size every point maps to the view's corner, avoiding a division by zero.
    if (size.width <= 0 || size.height <= 0) return Point{view.x, view.y};
    return Point{saturateToInt32(std::int64_t{x} * view.width / size.width + view.x),
                 saturateToInt32(std::int64_t{y} * view.height / size.height + view.y)};
}

bool Screen2DInputByWindow::containsScreenPoint(const Point& point) {
    const ScreenSize size = getScreenSize();
    return point.x >= 0 && point.y >= 0 && point.x < size.width && point.y < size.height;
}

Screen2DInputByWindow::ClampedPoint Screen2DInputByWindow::clampToScreen(std::int32_t x, std::int32_t y) {
    const ScreenSize size = getScreenSize();
    const Point p = windowToScreen(x, y);
    ClampedPoint out;
    // The max keeps the upper bound at least 0 for an empty canvas, as std::clamp needs lo <= hi.
    out.point.x = std::clamp(p.x, 0, std::max(size.width - 1, 0));
    out.point.y = std::clamp(p.y, 0, std::max(size.height - 1, 0));
    out.clamped = out.point.x != p.x || out.point.y != p.y;
    return out;
}

template <class Call>
void Screen2DInputByWindow::notifyAll(const Call& call) {
    // Iterating a copy lets listeners add or remove listeners during the call; each one is looked
    // up again so a removed one is skipped, and ones added now first hear the next event.
    const std::vector<Screen2DInputListener*> snapshot = listeners_;
    for (Screen2DInputListener* listener : snapshot)
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) call(*listener);
}

template <class Call>
bool Screen2DInputByWindow::offer(const Call& call) {
    const std::vector<Screen2DInputListener*> snapshot = listeners_;
    for (Screen2DInputListener* listener : snapshot) {
        if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) continue;
        bool handled = false;
        call(*listener, handled);
        // The first listener that sets handled ends the round; the later ones never see the event.
        if (handled) return true;
    }
    return false;
}

void Screen2DInputByWindow::leave() {
    // Only the first exit notifies, so repeated moves outside send one mouseLeave.
    if (!inside_) return;
    inside_ = false;
    notifyAll([](Screen2DInputListener& l) { l.mouseLeave(); });
}

void Screen2DInputByWindow::onMouseMove(core::WindowMouseEvent& event) {
    const Point q = windowToScreen(event.x, event.y);
    if (!containsScreenPoint(q)) {
        leave();
        return;
    }
    inside_ = true;
    notifyAll([&](Screen2DInputListener& l) { l.mouseMove(q.x, q.y, event.keyFlags); });
}

template <class Call>
void Screen2DInputByWindow::deliverClamped(const core::WindowMouseEvent& event, const Call& call) {
    const ClampedPoint c = clampToScreen(event.x, event.y);
    const Point q = c.point;
    // A press outside the canvas is delivered at the nearest edge pixel, framed by a move there
    // and a leave after: on a 400x300 canvas a press mapping to (-20, 50) gives mouseMove(0, 50),
    // the press at (0, 50), then mouseLeave.
    if (c.clamped) {
        inside_ = true;
        notifyAll([&](Screen2DInputListener& l) { l.mouseMove(q.x, q.y, event.keyFlags); });
    }
    notifyAll([&](Screen2DInputListener& l) { call(l, q); });
    if (c.clamped) leave();
}

void Screen2DInputByWindow::onLeftButtonDown(core::WindowMouseEvent& event) {
    deliverClamped(event, [&](Screen2DInputListener& l, Point q) {
        l.leftDown(q.x, q.y, event.keyFlags, event.doubleClick);
    });
}

void Screen2DInputByWindow::onLeftButtonUp(core::WindowMouseEvent& event) {
    deliverClamped(event, [&](Screen2DInputListener& l, Point q) { l.leftUp(q.x, q.y, event.keyFlags); });
}

void Screen2DInputByWindow::onRightButtonDown(core::WindowMouseEvent& event) {
    deliverClamped(event, [&](Screen2DInputListener& l, Point q) {
        l.rightDown(q.x, q.y, event.keyFlags, event.doubleClick);
    });
}

void Screen2DInputByWindow::onRightButtonUp(core::WindowMouseEvent& event) {
    deliverClamped(event, [&](Screen2DInputListener& l, Point q) { l.rightUp(q.x, q.y, event.keyFlags); });
}

void Screen2DInputByWindow::onMiddleButtonDown(core::WindowMouseEvent& event) {
    deliverClamped(event, [&](Screen2DInputListener& l, Point q) {
        l.middleDown(q.x, q.y, event.keyFlags, event.doubleClick);
    });
}

void Screen2DInputByWindow::onMiddleButtonUp(core::WindowMouseEvent& event) {
    deliverClamped(event, [&](Screen2DInputListener& l, Point q) { l.middleUp(q.x, q.y, event.keyFlags); });
}

void Screen2DInputByWindow::onMouseWheel(core::WindowMouseEvent& event) {
    deliverClamped(event,
                   [&](Screen2DInputListener& l, Point q) { l.wheel(q.x, q.y, event.keyFlags, event.wheelDelta); });
}

void Screen2DInputByWindow::onMouseLeave(core::WindowMouseEvent&) { leave(); }

void Screen2DInputByWindow::onKey(core::WindowKeyEvent& event) {
    // The window event is marked consumed only when a listener handled it.
    if (offer([&](Screen2DInputListener& l, bool& handled) { l.key(handled, event.code, event.pressed, event.repeat); }))
        event.consumed = true;
}

void Screen2DInputByWindow::onCharacter(core::WindowKeyEvent& event) {
    if (offer([&](Screen2DInputListener& l, bool& handled) { l.character(handled, event.code, event.repeat); }))
        event.consumed = true;
}

void Screen2DInputByWindow::onFocusGained(core::WindowKeyEvent&) {
    // Repeated gains or losses from the window are dropped, so listeners see alternating calls.
    if (focused_) return;
    focused_ = true;
    notifyAll([](Screen2DInputListener& l) { l.focusGained(); });
}

void Screen2DInputByWindow::onFocusLost(core::WindowKeyEvent&) {
    if (!focused_) return;
    focused_ = false;
    notifyAll([](Screen2DInputListener& l) { l.focusLost(); });
}

}  // namespace lumo::screen2d
