#pragma once
// A component that takes input: what the mouse finds, where the focus runs,
// and who hears of it.
//
// The tree behaves like nested windows with one focused leaf: every inputable
// component names the child through which its focus runs (focusChild), and a
// component has the focus when it is its parent's focus child and the parent
// has it. Focus changes reach the focus listeners through the message queue.
// Keys are offered synchronously down the focus chain to the preview handlers
// and back up to the key handlers; the first that answers true takes the key.
//
// Listener lists hold plain pointers in order of registration and own
// nothing; a destroyed listener leaves every list it was in.

#include <array>
#include <cstdint>

#include "screen/compo/Component.h"
#include "screen/compo/FocusListener.h"
#include "screen/compo/KeyListener.h"
#include "screen/compo/MouseListener.h"
#include "screen/compo/RoutedMouseEventListener.h"

namespace lumo::imagecompo {

class InputableComponent : public Component {
public:
    // Mouse kind bits of hitTest and of the ignored kinds.
    enum MouseKindBit : std::uint32_t {
        kMouseMoveBit = 1,
        kMouseWheelBit = 2,
        kMouseLeftBit = 4,
        kMouseRightBit = 8,
        kMouseMiddleBit = 16,
    };
    // Results of requestFocus and setFocusChild.
    enum FocusResult : int { kFocusRefused = 0, kFocusGiven = 1, kFocusAlreadyHeld = 2 };

    struct Hit {
        InputableComponent* component = nullptr;
        Point point;  // in the component's coordinates
    };

    InputableComponent() = default;
    ~InputableComponent() override;

    // A removed focus child is forgotten, without focus events.
    void onChildRemoved(Component* child) override;

    // The final test at a point inside the bounds; shaped components override it.
    virtual bool acceptsPoint(std::int32_t x, std::int32_t y);
    // Both climb to the input root, which keeps the captures; false (nothing)
    // where an ancestor on the way is not inputable.
    virtual bool captureMouse(InputableComponent* component, bool exclusive);
    virtual void releaseMouseCapture(InputableComponent* component);
    virtual bool hasFocus();
    virtual int requestFocus();
    virtual int setFocusChild(InputableComponent* child);
    // Hands the focus to the topmost other visible focusable sibling, or
    // leaves it with the parent.
    virtual void releaseFocus();
    virtual bool previewKey(const KeyEvent& event);
    virtual bool key(const KeyEvent& event);
    // Climbs to the input root, which places the input-method window there.
    virtual void setImePosition(std::int32_t x, std::int32_t y);
    // Climbs to the input root, which turns the screen's text input on for
    // the requester, or off when the requester is the one that had it on.
    virtual void setTextInputActive(InputableComponent* requester, bool on);

    // ---- Flags ----
    bool isInputEnabled() const { return inputEnabled_; }
    void setInputEnabled(bool enabled) { inputEnabled_ = enabled; }
    bool isMouseTransparent() const { return mouseTransparent_; }
    void setMouseTransparent(bool transparent) { mouseTransparent_ = transparent; }
    std::uint32_t getIgnoredMouseKinds() const { return ignoredMouseKinds_; }
    void setIgnoredMouseKinds(std::uint32_t kinds) { ignoredMouseKinds_ = kinds; }
    bool isFocusable() const { return focusable_; }
    void setFocusable(bool focusable) { focusable_ = focusable; }
    InputableComponent* getFocusChild() const { return focusChild_; }

    // ---- Hit testing ----
    // The deepest component under (x, y) (own coordinates) that takes a mouse
    // event of the kind bit, with the point in its coordinates.
    Hit hitTest(std::int32_t x, std::int32_t y, std::uint32_t kindBit);

    // ---- Focus ----
    void moveFocusFrom(InputableComponent* child);
    // Queues the event for the component's focus listeners, then down its focus chain.
    static void notifyFocusChain(InputableComponent* component, FocusEvent::Kind kind);

    // ---- Keys ----
    // The component that took the key, or null.
    static InputableComponent* routeKey(InputableComponent* component, const KeyEvent& event);

    // ---- Listeners ----
    // add ignores null and a listener already in the list; remove erases the
    // first occurrence; the getters return null past the end.
    bool addMouseListener(MouseListener* listener) { return mouseListeners_.add(listener); }
    bool removeMouseListener(MouseListener* listener) { return mouseListeners_.remove(listener); }
    MouseListener* getMouseListener(std::size_t index) const { return mouseListeners_.at(index); }
    bool addKeyListener(KeyListener* listener) { return keyListeners_.add(listener); }
    bool removeKeyListener(KeyListener* listener) { return keyListeners_.remove(listener); }
    KeyListener* getKeyListener(std::size_t index) const { return keyListeners_.at(index); }
    bool addFocusListener(FocusListener* listener) { return focusListeners_.add(listener); }
    bool removeFocusListener(FocusListener* listener) { return focusListeners_.remove(listener); }
    FocusListener* getFocusListener(std::size_t index) const { return focusListeners_.at(index); }
    bool addRoutedMouseListener(RoutedMouseList list, RoutedMouseEventListener* listener);
    bool removeRoutedMouseListener(RoutedMouseList list, RoutedMouseEventListener* listener);
    RoutedMouseEventListener* getRoutedMouseListener(RoutedMouseList list, std::size_t index) const;

    // The parent when it takes input too, else null.
    InputableComponent* getInputableParent() const;

private:
    // Forgets a focus child that is no longer a child.
    void dropStaleFocusChild();
    void postFocusToListeners(FocusEvent::Kind kind);

    bool inputEnabled_ = true;
    bool mouseTransparent_ = false;
    std::uint32_t ignoredMouseKinds_ = 0;
    bool focusable_ = false;
    InputableComponent* focusChild_ = nullptr;
    ListenerList<MouseListener> mouseListeners_;
    ListenerList<KeyListener> keyListeners_;
    ListenerList<FocusListener> focusListeners_;
    std::array<ListenerList<RoutedMouseEventListener>, kRoutedMouseListCount> routedMouseListeners_;
};

}  // namespace lumo::imagecompo
