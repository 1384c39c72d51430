#pragma once
// A receiver of the 2D screen's input: mouse positions in canvas pixels, keys
// and characters it may claim, and the window's focus. Every operation does
// nothing unless overridden.
//
// The button state is the window's button-and-modifier word (1 left, 2 right,
// 4 Shift, 8 Ctrl, 16 middle); a wheel notch is 120; key codes are virtual-key
// codes; repeat is set while a held key repeats. handled arrives false and is
// set by the listener that claims the event.

#include <cstdint>

namespace lumo::screen2d {

class Screen2DInputListener {
public:
    virtual ~Screen2DInputListener() = default;
    virtual void mouseMove(std::int32_t, std::int32_t, std::int32_t) {}
    virtual void leftDown(std::int32_t, std::int32_t, std::int32_t, bool) {}
    virtual void leftUp(std::int32_t, std::int32_t, std::int32_t) {}
    virtual void rightDown(std::int32_t, std::int32_t, std::int32_t, bool) {}
    virtual void rightUp(std::int32_t, std::int32_t, std::int32_t) {}
    virtual void middleDown(std::int32_t, std::int32_t, std::int32_t, bool) {}
    virtual void middleUp(std::int32_t, std::int32_t, std::int32_t) {}
    virtual void wheel(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
    virtual void mouseLeave() {}
    virtual void key(bool&, std::int32_t, bool, bool) {}
    virtual void character(bool&, std::int32_t, bool) {}
    virtual void focusGained() {}
    virtual void focusLost() {}
};

}  // namespace lumo::screen2d
