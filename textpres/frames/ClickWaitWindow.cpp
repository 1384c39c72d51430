/*
 * Covers the screen while the frames are hidden and ends the wait on a left press, a right press
 * or a finishing key, the window itself being the listener for all three. Each of these calls
 * finish, which acts only while the owner has set waiting_. finish stops the hint, tells the
 * listener, then gives up the focus and leaves the parent; paintSelf draws the hint while it is
 * active.
 */
#include "textpres/frames/ClickWaitWindow.h"

#include <algorithm>
#include <iterator>

#include "screen/screen2d/Canvas.h"
#include "textpres/frames/ClickWaitMessage.h"
#include "textpres/frames/ClickWaitWindowListener.h"

namespace tov {

using lumo::imagecompo::KeyEvent;
using lumo::imagecompo::RoutedMouseEventArgs;

ClickWaitWindow::ClickWaitWindow(ClickWaitWindowListener* listener, bool showMessage) : listener_(listener) {
    setFocusable(true);
    if (showMessage) message_ = std::make_unique<ClickWaitMessage>();
    addRoutedMouseListener(lumo::imagecompo::kMouseLeftButtonDownList, this);
    addRoutedMouseListener(lumo::imagecompo::kMouseRightButtonDownList, this);
    addKeyListener(this);
}

ClickWaitWindow::~ClickWaitWindow() = default;

bool ClickWaitWindow::isFinishKeyCode(std::int32_t keyCode) {
    return std::find(std::begin(kFinishKeys), std::end(kFinishKeys), keyCode) != std::end(kFinishKeys);
}

void ClickWaitWindow::finish() {
    if (!waiting_) return;
    // Cleared first, so a second press or a listener that calls finish again does nothing.
    waiting_ = false;
    if (message_) message_->stop();
    if (listener_) listener_->onClickWaitFinished(this);
    // The listener may have taken the window out already.
    Component* parent = getParent();
    if (!parent) return;
    // The focus is moved away while the window is still in the tree, before it is removed.
    if (InputableComponent* inputable = getInputableParent()) inputable->moveFocusFrom(this);
    parent->removeChild(this);
}

void ClickWaitWindow::paintSelf(lumo::screen2d::Canvas& canvas) {
    if (message_ && message_->getState() != ClickWaitMessage::kInactive) message_->paint(*canvas.getImage());
}

void ClickWaitWindow::mouseLeftButtonDown(RoutedMouseEventArgs&) { finish(); }

void ClickWaitWindow::mouseRightButtonDown(RoutedMouseEventArgs&) { finish(); }

void ClickWaitWindow::keyPressed(const KeyEvent& event) {
    if (isFinishKeyCode(event.keyCode)) finish();
}

bool ClickWaitWindow::keyEvent(const KeyEvent& event) {
    // Only a press of a finishing key is taken; releases and other keys are left for other
    // listeners.
    return event.kind == KeyEvent::kPressed && isFinishKeyCode(event.keyCode);
}

}  // namespace tov
