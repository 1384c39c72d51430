/*
 * Builds a text-input window and closes it on OK, Enter or Escape. The constructor creates a
 * prompt label and a body panel holding an edit box limited to maxLength and an OK button. open
 * lays the window out, shows it, takes the mouse capture and passes the focus down to the edit
 * box. The OK click and a pressed close key both close it only while it is open, and close
 * releases the capture before the frame closes.
 */
#include "toolkit/dialogs/InputStringWindowZaf.h"

#include <algorithm>

#include "platform/i18n/TextDomain.h"
#include "toolkit/keys/KeyBindings.h"

namespace tov {

using lumo::zaf::KeyBindings;

InputStringWindowZaf::InputStringWindowZaf(lumo::imagecompo::Component* parent, const std::u16string& prompt,
                                           std::int32_t maxLength)
    : Frame(parent, "", "tov-inputs"), prompt_(prompt), maxLength_(maxLength) {
    setFocusable(true);
    addKeyListener(this);

    promptLabel_ = new lumo::zaf::TextLabel(this, "prompt", "tov-inputs-prompt");
    promptLabel_->release();
    promptLabel_->setVisible(true);
    promptLabel_->setText(prompt_);

    body_ = new lumo::zaf::Panel(this, "body", "tov-inputs-body");
    body_->release();
    body_->setVisible(true);
    body_->setFocusable(true);

    editBox_ = new lumo::zaf::EditBox(body_, "edit-box", "tov-inputs-edit");
    editBox_->release();
    editBox_->setVisible(true);
    // A negative limit admits nothing.
    editBox_->setMaxLength(static_cast<std::size_t>(std::max(maxLength_, 0)));
    editBox_->addKeyListener(this);

    okButton_ = new lumo::zaf::PushButton(body_, "ok-button", "tov-inputs-ok");
    okButton_->release();
    okButton_->setVisible(true);
    okButton_->setText(lumo::i18n::translate("OK"));
    // A value1 of 1 is what actionPerformed tests to recognise the OK button.
    okButton_->getModel().setActionCommand(1, 0, 0);
    okButton_->getModel().addActionListener(this);
}

void InputStringWindowZaf::open(bool takeFocus) {
    pack();
    centerInParent();
    Frame::open(takeFocus);
    captureMouse(this, false);
    // The focus goes to the window, then the body, then the edit box, so it ends in the edit box.
    requestFocus();
    body_->requestFocus();
    editBox_->requestFocus();
    // For example, with the caret at 0 in "abc" (length 3) the caret moves to 3. A caret already
    // at the end is left alone.
    if (editBox_->getCaretPosition() < editBox_->getLength()) editBox_->moveToEnd(false);
}

void InputStringWindowZaf::close() {
    releaseMouseCapture(this);
    Frame::close();
}

void InputStringWindowZaf::actionPerformed(const lumo::core::ActionEvent& event) {
    // The isOpen test keeps a click that arrives after closing from closing the window a second
    // time.
    if (event.value1 == 1 && isOpen()) close();
}

bool InputStringWindowZaf::isCloseKey(const lumo::imagecompo::KeyEvent& event) const {
    if (event.kind != lumo::imagecompo::KeyEvent::kPressed) return false;
    const KeyBindings& bindings = KeyBindings::getCurrent();
    return bindings.matches(u"Basic.Enter", event) || bindings.matches(u"Basic.Escape", event);
}

bool InputStringWindowZaf::keyEvent(const lumo::imagecompo::KeyEvent& event) {
    // This is true only for a pressed close key while the window is open, the same keys for which
    // keyPressed closes it.
    return isOpen() && isCloseKey(event);
}

void InputStringWindowZaf::keyPressed(const lumo::imagecompo::KeyEvent& event) {
    if (isOpen() && isCloseKey(event)) close();
}

}  // namespace tov
