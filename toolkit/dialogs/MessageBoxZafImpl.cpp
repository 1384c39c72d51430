/*
 * Builds the message-box window and turns every way of answering into one result. The constructor
 * stacks the text over a button panel and chooses OK or Yes/No from the flags. It also records
 * which button Enter and which Escape stand for. Button clicks, bound keys and right presses all
 * go through decide, which stores that button's code and closes the window. open takes the mouse
 * capture before showing the frame, and close releases it before the frame closes.
 */
#include "toolkit/dialogs/MessageBoxZafImpl.h"

#include "platform/i18n/MessageId.h"
#include "platform/i18n/TextDomain.h"
#include "screen/compo/RoutedMouseEvent.h"
#include "toolkit/dialogs/MessageBoxBase.h"
#include "toolkit/keys/KeyBindings.h"
#include "toolkit/widgets/CommandButton.h"

namespace tov {

using lumo::zaf::KeyBindings;
using lumo::zaf::PushButton;

MessageBoxZafImpl::MessageBoxZafImpl(lumo::imagecompo::Component* parent, const std::u16string& text,
                                     std::int32_t flags)
    : Frame(parent, "", "tov-msgbox") {
    setFocusable(true);
    addKeyListener(this);
    addRoutedMouseListener(lumo::imagecompo::kMouseRightButtonDownList, this);

    label_ = new lumo::zaf::TextLabel(this, "", "tov-msgbox-text");
    label_->release();
    label_->setText(text);
    label_->setVisible(true);

    panel_ = new lumo::zaf::Panel(this, "", "tov-msgbox-button-panel");
    panel_->release();
    panel_->setVisible(true);

    // kOk is tested first, so flags 3 give an OK box. Flags 0 give no buttons at all, so Enter,
    // Escape and a right press then do nothing.
    if (flags & MessageBoxBase::kOk) {
        okButton_ = addButton("ok-button", lumo::i18n::messageId("OK"), MessageBoxBase::kResultOk);
        // OK stands for both Enter and Escape, so either key gives result 1.
        enterButton_ = escapeButton_ = okButton_;
    } else if (flags & MessageBoxBase::kYesNo) {
        yesButton_ = enterButton_ = addButton("yes-button", lumo::i18n::messageId("Yes"), MessageBoxBase::kResultYes);
        noButton_ = escapeButton_ = addButton("no-button", lumo::i18n::messageId("No"), MessageBoxBase::kResultNo);
    }
    pack();
    centerInParent();
}

PushButton* MessageBoxZafImpl::addButton(const char* id, const char* caption, std::int32_t code) {
    return makeCommandButton(panel_, id, "tov-msgbox-button", caption, code, this);
}

PushButton* MessageBoxZafImpl::getButton(const std::string& id) const {
    for (PushButton* button : {okButton_, yesButton_, noButton_})
        if (button && button->getId() == id) return button;
    return nullptr;
}

std::int32_t MessageBoxZafImpl::codeOf(const PushButton* button) const {
    if (button == okButton_) return MessageBoxBase::kResultOk;
    if (button == yesButton_) return MessageBoxBase::kResultYes;
    // Every button other than OK and Yes counts as No. decide rules out null first, since a null
    // button would equal an absent okButton_.
    return MessageBoxBase::kResultNo;
}

void MessageBoxZafImpl::open(bool takeFocus) {
    captureMouse(this, false);
    Frame::open(takeFocus);
}

void MessageBoxZafImpl::close() {
    releaseMouseCapture(this);
    Frame::close();
}

void MessageBoxZafImpl::decide(PushButton* button) {
    // Nothing happens when there is no button or the window is not visible and closable. A press
    // after closing therefore leaves result_ unchanged.
    if (!button || !isOpen()) return;
    result_ = codeOf(button);
    releaseMouseCapture(this);
    close();
}

void MessageBoxZafImpl::actionPerformed(const lumo::core::ActionEvent& event) {
    for (PushButton* button : {okButton_, yesButton_, noButton_}) {
        // Actions from any source other than the three buttons are ignored.
        if (button && event.source == static_cast<const lumo::zaf::AbstractButton*>(button)) {
            decide(button);
            return;
        }
    }
}

bool MessageBoxZafImpl::keyEvent(const lumo::imagecompo::KeyEvent& event) {
    if (event.kind != lumo::imagecompo::KeyEvent::kPressed || !isOpen()) return false;
    const KeyBindings& bindings = KeyBindings::getCurrent();
    return bindings.matches(u"Basic.Enter", event) || bindings.matches(u"Basic.Escape", event);
}

void MessageBoxZafImpl::keyPressed(const lumo::imagecompo::KeyEvent& event) {
    if (!isOpen()) return;
    const KeyBindings& bindings = KeyBindings::getCurrent();
    if (bindings.matches(u"Basic.Enter", event)) decide(enterButton_);
    else if (bindings.matches(u"Basic.Escape", event)) decide(escapeButton_);
}

void MessageBoxZafImpl::mouseRightButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) {
    if (!isOpen()) return;
    // The press is marked handled so it goes no further, and it answers as Escape does: No in a
    // Yes/No box, OK in an OK box.
    args.handled = true;
    decide(escapeButton_);
}

}  // namespace tov
