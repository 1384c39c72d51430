#pragma once
// The joystick-to-key attachment of a window: the first two joysticks become key
// presses of the window (codes 272 to 335), so key bindings can name them.

#include <memory>

namespace lumo::core {

class Window;
class WindowJoyToKeyImpl;

class WindowJoyToKey {
public:
    // Disabled at first; the engine enables it according to its settings.
    explicit WindowJoyToKey(Window& window);
    ~WindowJoyToKey();

    void setEnabled(bool on);
    bool isEnabled();

private:
    std::unique_ptr<WindowJoyToKeyImpl> impl_;
};

}  // namespace lumo::core
