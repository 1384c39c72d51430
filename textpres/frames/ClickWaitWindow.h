#pragma once
// The pane that covers the screen while the player has the frames hidden: it
// waits for a left or right press or one of the finishing keys (Enter,
// Escape, Space and the first button of either joystick), optionally showing
// a fading hint in its bottom-right corner. When the wait ends it tells its
// listener, gives up the focus and leaves its parent; the owner keeps the
// window for the next wait.
//
// A component, so it is counted: the creator holds the first reference and
// ends with release().

#include <cstdint>
#include <memory>

#include "screen/compo/InputableComponent.h"
#include "screen/compo/KeyListener.h"
#include "screen/compo/RoutedMouseEventListener.h"

namespace tov {

class ClickWaitMessage;
class ClickWaitWindowListener;

class ClickWaitWindow final : public lumo::imagecompo::InputableComponent,
                              public lumo::imagecompo::RoutedMouseEventListener,
                              public lumo::imagecompo::KeyListener {
public:
    // The keys that end the wait: virtual-key codes and the first buttons of
    // the two joysticks.
    static constexpr std::int32_t kFinishKeys[] = {13, 27, 32, 288, 320};

    // listener must outlive the window's waits; with showMessage the window
    // carries the hint.
    ClickWaitWindow(ClickWaitWindowListener* listener, bool showMessage);
    ~ClickWaitWindow() override;

    // Ends the wait: stops the hint, tells the listener, gives up the focus
    // and leaves the parent. Nothing unless waiting.
    void finish();
    bool isWaiting() const { return waiting_; }
    void setWaiting(bool waiting) { waiting_ = waiting; }
    // The hint, or null when the window was made without one.
    ClickWaitMessage* getMessage() const { return message_.get(); }

    static bool isFinishKeyCode(std::int32_t keyCode);

    void paintSelf(lumo::screen2d::Canvas& canvas) override;
    // Draws through text renderers, shapes or state of its own that are not made
    // for several threads at once: its areas are painted on one thread.
    bool paintsInBands() const override { return false; }
    void mouseLeftButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) override;
    void mouseRightButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) override;
    void keyPressed(const lumo::imagecompo::KeyEvent& event) override;
    // Takes a press of a finishing key, so that its key-pressed event is
    // posted here.
    bool keyEvent(const lumo::imagecompo::KeyEvent& event) override;

private:
    ClickWaitWindowListener* listener_;
    std::unique_ptr<ClickWaitMessage> message_;
    bool waiting_ = false;
};

}  // namespace tov
