#pragma once
// The root of the game's component tree: a screen component that also hears
// its screen's input and turns it into component events.
//
// The target of a mouse event is the component that captured the mouse, or
// the one under the pointer. The root keeps the hovered component (Enter and
// Leave), the component each button was pressed on (a release on the same one
// adds a click) and a stack of captures. Button, move and wheel events are
// routed as queued messages, the preview pass from the root down to the target
// and the bubble pass back up. Keys run down the focus chain.
//
// The hover, pressed, capture and text-input pointers are not owned: each is forgotten
// when its component leaves the tree, so a component made later at the same
// address inherits nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include "screen/compo/MouseEvent.h"
#include "screen/compo/ScreenComponent.h"
#include "screen/screen2d/Screen2DInputListener.h"

namespace lumo::imagecompo {

class ScreenInputComponent : public ScreenComponent, public screen2d::Screen2DInputListener {
public:
    explicit ScreenInputComponent(std::shared_ptr<screen2d::Screen2D> screen);
    ~ScreenInputComponent() override;

    void onDescendantRemoved(Component* descendant) override;
    bool captureMouse(InputableComponent* component, bool exclusive) override;
    void releaseMouseCapture(InputableComponent* component) override;
    bool hasFocus() override;
    void setImePosition(std::int32_t x, std::int32_t y) override;
    void setTextInputActive(InputableComponent* requester, bool on) override;
    // Refreshes the hovered component first when there is work.
    void paintDirty() override;

    // Posts the event to the target's listeners (see the header comment).
    void dispatchMouseEvent(const MouseEvent& event);

    // ---- Screen input ----
    void mouseMove(std::int32_t x, std::int32_t y, std::int32_t buttonState) override;
    void leftDown(std::int32_t x, std::int32_t y, std::int32_t buttonState, bool doubleClick) override;
    void leftUp(std::int32_t x, std::int32_t y, std::int32_t buttonState) override;
    void rightDown(std::int32_t x, std::int32_t y, std::int32_t buttonState, bool doubleClick) override;
    void rightUp(std::int32_t x, std::int32_t y, std::int32_t buttonState) override;
    void middleDown(std::int32_t x, std::int32_t y, std::int32_t buttonState, bool doubleClick) override;
    void middleUp(std::int32_t x, std::int32_t y, std::int32_t buttonState) override;
    void wheel(std::int32_t x, std::int32_t y, std::int32_t buttonState, std::int32_t delta) override;
    void mouseLeave() override;
    void key(bool& handled, std::int32_t keyCode, bool down, bool repeat) override;
    void character(bool& handled, std::int32_t code, bool repeat) override;
    void focusGained() override;
    void focusLost() override;

    InputableComponent* getHoverComponent() const { return hover_; }
    // Where the pointer was last seen on the screen, and whether it is there now.
    Point getLastMousePosition() const { return Point{lastX_, lastY_}; }
    bool isMouseInside() const { return mouseInside_; }
    std::size_t getCaptureDepth() const { return captures_.size(); }

private:
    struct Capture {
        InputableComponent* component;
        bool exclusive;
    };
    enum PressedButton { kLeft = 0, kRight = 1, kMiddle = 2 };

    // The root itself, or a component below one of its children.
    bool isInTree(const Component* component) const;
    Hit findTarget(std::int32_t x, std::int32_t y, std::uint32_t kindBit);
    Hit findCaptureTarget(std::int32_t x, std::int32_t y, std::uint32_t kindBit);
    void refreshHover();
    void setHover(const Hit& target);
    void buttonDown(PressedButton button, std::int32_t x, std::int32_t y, std::int32_t buttonState, bool doubleClick);
    void buttonUp(PressedButton button, std::int32_t x, std::int32_t y, std::int32_t buttonState);
    void sendEvent(const Hit& target, std::int32_t kind, std::uint32_t clickCount, std::int32_t wheelDelta);
    void routeKeyEvent(bool& handled, std::int32_t kind, std::int32_t keyCode, bool repeat);
    std::int32_t readModifiers() const;

    screen2d::Screen2DInput* input_ = nullptr;
    bool mouseInside_ = false;
    std::int32_t lastX_ = 0;
    std::int32_t lastY_ = 0;
    std::uint32_t lastButtonState_ = 0;
    InputableComponent* hover_ = nullptr;
    InputableComponent* pressed_[3] = {nullptr, nullptr, nullptr};
    std::vector<Capture> captures_;
    // The component for which text input is on; it goes off when that one
    // leaves the tree.
    InputableComponent* textInputOwner_ = nullptr;
};

}  // namespace lumo::imagecompo
