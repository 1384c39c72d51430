#pragma once
// The keyboard attachment of a window: key, character and focus events handed
// synchronously to a listener list until one consumes them.

#include <cstdint>
#include <memory>

#include "platform/core/MessageListener.h"
#include "platform/core/WindowInputListenerList.h"

namespace lumo::core {

class Window;
class WindowKeyboard;

struct WindowKeyEvent {
    enum Kind : std::int32_t { kKey = 0, kCharacter = 1, kFocusGained = 2, kFocusLost = 3 };
    bool consumed = false;
    std::int32_t kind = kKey;
    // The virtual-key code of a key, the code point of a character, -1 for focus.
    std::int32_t code = -1;
    bool pressed = false;
    bool repeat = false;
};

class WindowKeyboardListener : public MessageListener {
public:
    virtual void onKey(WindowKeyEvent&) {}
    virtual void onCharacter(WindowKeyEvent&) {}
    virtual void onFocusGained(WindowKeyEvent&) {}
    virtual void onFocusLost(WindowKeyEvent&) {}
};

class WindowKeyboardImpl {
public:
    virtual ~WindowKeyboardImpl() = default;
    virtual void setOwner(WindowKeyboard* owner) = 0;
    virtual bool isKeyDown(std::uint32_t virtualKey) = 0;
};

class WindowKeyboard : public WindowInputListenerList<WindowKeyboardListener> {
public:
    explicit WindowKeyboard(Window& window);
    ~WindowKeyboard();

    bool isKeyDown(std::uint32_t virtualKey) { return impl_->isKeyDown(virtualKey); }

private:
    std::unique_ptr<WindowKeyboardImpl> impl_;
};

}  // namespace lumo::core
