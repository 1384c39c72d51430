/*
 * Builds the history window from a header with its caption, a body holding the box and a vertical
 * scroll bar, and a footer with the close button, then sizes and centres it. The scroll bar's
 * track is the one source of scrolling: wheel turns move the track, and its change events set the
 * box's scroll position. Closing is either immediate or pending: a pending close hides the window
 * and lets the timer task's run close it. Load clicks from the box go through a yes/no message
 * box, and the answer restores that point through the context manager.
 */
#include "textpres/history/window/MessageHistoryWindowZaf.h"

#include "engine/context/ContextManager.h"
#include "platform/i18n/TextDomain.h"
#include "screen/compo/RoutedMouseEvent.h"
#include "toolkit/dialogs/MessageBoxBase.h"
#include "toolkit/dialogs/MessageBoxFactory.h"
#include "toolkit/keys/KeyBindings.h"
#include "toolkit/widgets/ShownChild.h"
#include "toolkit/widgets/SliderBase.h"

namespace tov {

namespace {

// The close button's action command; actionPerformed compares it only for events that do not come
// from the box.
constexpr std::int32_t kCloseCommand = 0;
// What the box reports a load click as.
constexpr std::int32_t kLoadCommand = 1;

using lumo::zaf::makeShown;

}  // namespace

MessageHistoryWindowZaf::MessageHistoryWindowZaf(lumo::imagecompo::Component* parent,
                                                 const MessageHistoryBuffer& history, bool copyEnabled,
                                                 ContextManager* contexts,
                                                 std::shared_ptr<MessageBoxFactory> messageBoxes)
    : Frame(parent, "", "tov-msghist"), contexts_(contexts), messageBoxes_(std::move(messageBoxes)) {
    setFocusable(true);
    addKeyListener(this);
    addRoutedMouseListener(lumo::imagecompo::kMouseRightButtonDownList, this);
    addRoutedMouseListener(lumo::imagecompo::kMouseWheelList, this);

    header_ = makeShown<lumo::zaf::Panel>(this, "header", "tov-msghist-header");
    caption_ = makeShown<lumo::zaf::TextLabel>(header_, "caption", "tov-msghist-caption");
    caption_->setText(lumo::i18n::translate("Message History"));
    body_ = makeShown<lumo::zaf::Panel>(this, "body", "tov-msghist-body");
    // The box gets the context manager only when a message-box factory exists, so without both no
    // load point is offered.
    box_ = makeShown<MessageHistoryBox>(body_, "box", "tov-msghist-box", history, copyEnabled,
                                        messageBoxes_ ? contexts_ : nullptr);
    box_->setActionKind(kLoadCommand);
    box_->addActionListener(this);
    scrollbar_ = makeShown<lumo::zaf::Scrollbar>(body_, "", "tov-msghist-scroll", true);
    footer_ = makeShown<lumo::zaf::Panel>(this, "footer", "tov-msghist-footer");
    closeButton_ = makeShown<lumo::zaf::PushButton>(footer_, "close-button", "tov-msghist-close");
    closeButton_->setText(lumo::i18n::translate("Close"));
    closeButton_->getModel().setActionCommand(kCloseCommand, 0, 0);
    closeButton_->getModel().addActionListener(this);

    const std::int32_t boxHeight = box_->getBounds().height;
    scrollbar_->setMinimum(0);
    // The maximum is kept at least 1 so an empty book still gives a valid range.
    scrollbar_->setMaximum(box_->book().height() > 0 ? box_->book().height() : 1);
    scrollbar_->setVisibleAmount(boxHeight);
    lumo::zaf::ScrollTrack& track = scrollbar_->getTrack();
    track.setBlockStep(boxHeight);
    // One wheel notch: with a line height of 20 pixels, 6 lines make a unit step of 120 pixels.
    track.setUnitStep(kLinesPerNotch * box_->lineHeight());
    track.setSmoothScrolling(true);
    // The track starts where the box already is, so opening does not move the view.
    track.setValue(box_->getScrollY(), true);
    track.addChangeListener(this);

    pack();
    centerInParent();
}

// The timer and both listeners are detached first so no callback can reach a window being
// destroyed.
MessageHistoryWindowZaf::~MessageHistoryWindowZaf() {
    TimerTask::cancel(this);
    box_->removeActionListener(this);
    scrollbar_->getTrack().removeChangeListener(this);
}

void MessageHistoryWindowZaf::setVoicePlayer(std::unique_ptr<MessageHistoryVoicePlayer> player) {
    voicePlayer_ = std::move(player);
    box_->setVoicePlayer(voicePlayer_.get());
}

// The mouse capture routes right clicks and wheel turns here while open; focus is passed down body
// then scroll bar, so the scroll bar ends up focused.
void MessageHistoryWindowZaf::open(bool takeFocus) {
    Frame::open(takeFocus);
    opened_ = true;
    if (takeFocus) requestFocus();
    captureMouse(this, false);
    body_->setFocusable(true);
    body_->requestFocus();
    scrollbar_->setFocusable(true);
    scrollbar_->requestFocus();
}

// Cancelling the timer here means a pending close that is overtaken by a direct close never fires
// afterwards.
void MessageHistoryWindowZaf::close() {
    TimerTask::cancel(this);
    closePending_ = false;
    opened_ = false;
    releaseMouseCapture(this);
    Frame::close();
}

// Hidden at once but still open; run() closes it unless a turn up cancels first.
void MessageHistoryWindowZaf::startPendingClose() {
    closePending_ = true;
    setVisible(false);
    TimerTask::schedule(this, kPendingCloseMs);
}

void MessageHistoryWindowZaf::cancelPendingClose() {
    TimerTask::cancel(this);
    closePending_ = false;
    setVisible(true);
}

// Called by the timer after kPendingCloseMs; the check skips a window already closed by other
// means.
void MessageHistoryWindowZaf::run() {
    if (isOpen()) close();
}

void MessageHistoryWindowZaf::mouseRightButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) {
    if (!isOpen()) return;
    args.handled = true;
    close();
}

void MessageHistoryWindowZaf::mouseWheel(lumo::imagecompo::RoutedMouseEventArgs& args) {
    if (!isOpen()) return;
    args.handled = true;
    const std::int32_t delta = args.event.wheelDelta;
    // While pending, a turn down restarts the 300 ms, a turn up brings the window back, and a zero
    // delta does nothing.
    if (closePending_) {
        if (delta < 0) {
            TimerTask::schedule(this, kPendingCloseMs);
        } else if (delta > 0) {
            cancelPendingClose();
        }
        return;
    }
    // Whole notches only, down positive: a delta of -120 with 20-pixel lines gives 1 × 20 × 6 =
    // 120 pixels; a delta between -119 and 119 gives 0.
    const std::int64_t amount = std::int64_t{delta / -120} * box_->lineHeight() * kLinesPerNotch;
    // Only a downward turn at the bottom starts the pending close; scrolling up from the bottom
    // still scrolls.
    if (box_->getScrollY() >= box_->maxScrollY() && amount > 0) {
        startPendingClose();
        return;
    }
    lumo::zaf::ScrollTrack& track = scrollbar_->getTrack();
    // scrollTo moves the track, whose change event then reaches stateChanged and scrolls the box.
    track.scrollTo(lumo::saturateToInt32(track.getValue() + amount));
}

// Claiming every key while usable keeps keys from reaching what lies under the window; a hidden,
// pending window lets them through.
bool MessageHistoryWindowZaf::keyEvent(const lumo::imagecompo::KeyEvent&) {
    return isOpen() && !closePending_;
}

void MessageHistoryWindowZaf::keyPressed(const lumo::imagecompo::KeyEvent& event) {
    if (isOpen() && !closePending_ && lumo::zaf::KeyBindings::getCurrent().matches(u"Basic.Escape", event)) close();
}

// The box's actions carry kLoadCommand in value1 and the history point in value2.
void MessageHistoryWindowZaf::actionPerformed(const lumo::core::ActionEvent& event) {
    if (!isOpen()) return;
    if (event.source == box_) {
        if (event.value1 == kLoadCommand) askToLoad(event.value2);
    } else if (event.value1 == kCloseCommand) {
        close();
    }
}

void MessageHistoryWindowZaf::askToLoad(std::int32_t point) {
    // Only one question at a time, and only when both a factory and a context manager exist; a
    // failed create leaves nothing changed.
    if (loadQuestion_ || !messageBoxes_ || !contexts_) return;
    loadQuestion_ =
        messageBoxes_->create(lumo::i18n::translate("Do you want to load the selected point?"), MessageBoxBase::kYesNo);
    if (!loadQuestion_) return;
    loadQuestion_->addListener(&loadAnswer_, &LoadAnswer::onAnswer);
    loadQuestion_->show();
    // Input stays off until onLoadAnswer, so the window cannot be used while the question is open.
    setInputEnabled(false);
    loadPoint_ = point;
}

// Resetting destroys the question and lets askToLoad ask again; an answer arriving with no
// question is ignored.
void MessageHistoryWindowZaf::onLoadAnswer(const MessageBoxEvent& event) {
    if (!loadQuestion_) return;
    loadQuestion_.reset();
    setInputEnabled(true);
    if (event.result != MessageBoxBase::kResultYes) return;
    // A failed restore has already dropped the later points and left the
    // game in no defined state: only a new game is sound.
    if (!contexts_->restoreHistoryPosition(loadPoint_)) contexts_->resetGame();
    // The window may have closed while the question was open; it is closed only if still open.
    if (isOpen()) close();
}

// Only value changes move the box; other track events leave it as is.
void MessageHistoryWindowZaf::stateChanged(const lumo::core::ChangeEvent& event) {
    if (event.changed != lumo::zaf::SliderBase::kValueChanged) return;
    box_->setScrollY(scrollbar_->getTrack().getValue());
}

}  // namespace tov
