/*
 * Builds a frame with a caption header, a body holding the thumbnail and a panel of info labels,
 * and a footer with OK and Cancel. The summary comes from the running game, from one file, or from
 * quick-save entries. When there are two or more entries, a drop-down list replaces the date
 * label. chosen_ is the entry the owner gets back; shown_ is the entry on screen, so hovering over
 * the list previews an entry without choosing it. open captures the mouse and, in save mode,
 * starts the timer whose run refreshes the date and play time; close undoes both.
 */
#include "save/window/SaveConfirmWindow.h"

#include "engine/context/ContextSummaryImage.h"
#include "engine/context/ContextSummaryItems.h"
#include "platform/i18n/TextDomain.h"
#include "platform/util/TimeValues.h"
#include "save/summary/SummaryDate.h"
#include "save/usetime/UseTimeCounter.h"
#include "screen/compo/RoutedMouseEvent.h"
#include "toolkit/keys/KeyBindings.h"
#include "toolkit/widgets/Buttons.h"
#include "toolkit/widgets/CommandButton.h"
#include "toolkit/widgets/DropDownList.h"
#include "toolkit/widgets/EditBox.h"
#include "toolkit/widgets/ImageLabel.h"
#include "toolkit/widgets/Panel.h"
#include "toolkit/widgets/ShownChild.h"
#include "toolkit/widgets/TextLabel.h"

namespace pwlsys {
namespace {

using lumo::zaf::makeShown;

// A summary without a date item passes null to the formatter.
std::u16string dateText(const tov::ContextSummary& summary) {
    return tov::formatSummaryDate(summary.findDate("date").get());
}

}  // namespace

SaveConfirmWindow::SaveConfirmWindow(lumo::imagecompo::Component* parent, bool saveMode,
                                     tov::ContextManager* contexts)
    : Frame(parent, saveMode ? "save-confirm-window" : "load-confirm-window", "tov-saveconfirm"),
      saveMode_(saveMode),
      contexts_(contexts) {
    setFocusable(true);

    auto* header = makeShown<lumo::zaf::Panel>(this, "header", "tov-saveconfirm-header");
    caption_ = makeShown<lumo::zaf::TextLabel>(header, "caption", "tov-saveconfirm-caption");
    caption_->setText(lumo::i18n::translate("Save Confirmation"));

    auto* body = makeShown<lumo::zaf::Panel>(this, "body", "tov-saveconfirm-body");
    body->setFocusable(true);
    thumbnail_ = makeShown<lumo::zaf::ImageLabel>(body, "thumbnail", "tov-saveconfirm-thumbnail");
    infoPanel_ = makeShown<lumo::zaf::Panel>(body, "info-panel", "tov-saveconfirm-info-panel");
    infoPanel_->setFocusable(true);
    chapter_ = makeShown<lumo::zaf::TextLabel>(infoPanel_, "chapter", "tov-saveconfirm-chapter");
    message_ = makeShown<lumo::zaf::TextLabel>(infoPanel_, "message", "tov-saveconfirm-message");
    useTime_ = makeShown<lumo::zaf::TextLabel>(infoPanel_, "usetime", "tov-saveconfirm-usetime");
    // Exactly one of commentEdit_ and commentText_ is created; getComment and setComment rely on
    // that.
    if (saveMode_) {
        commentEdit_ = makeShown<lumo::zaf::EditBox>(infoPanel_, "comment", "tov-saveconfirm-comment-edit");
        commentEdit_->setMaxLength(kCommentMaxLength);
    } else {
        commentText_ = makeShown<lumo::zaf::TextLabel>(infoPanel_, "comment", "tov-saveconfirm-comment-text");
    }
    date_ = makeShown<lumo::zaf::TextLabel>(infoPanel_, "date", "tov-saveconfirm-date");

    auto* footer = makeShown<lumo::zaf::Panel>(this, "footer", "tov-saveconfirm-footer");
    // Both buttons report to actionPerformed through this window, with kCommandOk or
    // kCommandCancel as the event value.
    okButton_ = lumo::zaf::makeCommandButton(footer, "ok-button", "tov-saveconfirm-ok", saveMode_ ? "Save" : "Load",
                                             kCommandOk, this);
    cancelButton_ =
        lumo::zaf::makeCommandButton(footer, "cancel-button", "tov-saveconfirm-cancel", "Cancel", kCommandCancel, this);

    addKeyListener(this);
    addRoutedMouseListener(lumo::imagecompo::kMouseRightButtonDownList, this);
}

// Cancels any pending tick so run never reaches a destroyed window.
SaveConfirmWindow::~SaveConfirmWindow() { TimerTask::cancel(this); }

bool SaveConfirmWindow::showCurrentSummary(tov::ContextManager& contexts) {
    // Any std::exception from making the summary gives false, and no field is touched.
    try {
        showSummary(contexts.makeSummary());
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool SaveConfirmWindow::showFileSummary(tov::ContextManager& contexts, const std::u16string& path) {
    // A null summary gives false, and the fields stay as they were.
    const auto summary = contexts.readFileSummary(path, nullptr);
    if (!summary) return false;
    showSummary(*summary);
    return true;
}

void SaveConfirmWindow::showSummary(const tov::ContextSummary& summary) {
    // A field whose item is missing keeps its previous text; the date is the exception and is
    // rewritten while its label exists.
    if (const auto chapter = summary.findString("chapter")) chapter_->setText(chapter->getValue());
    if (const auto text = summary.findString("textarea")) message_->setText(text->getValue());
    if (date_) date_->setText(dateText(summary));
    if (const auto comment = summary.findString("comment")) setComment(comment->getValue());
    if (const auto useTime = summary.findInt("use_time")) setPlayTime(useTime->getValue());
    if (const auto thumbnail = summary.findImage("thumbnail")) setThumbnail(thumbnail->getImage());
}

void SaveConfirmWindow::setDateList(const std::vector<Entry>& entries) {
    // Empty entries only set the flag; any earlier entries stay.
    if (entries.empty()) {
        noData_ = true;
        return;
    }
    // Once entries are held, later lists are ignored.
    if (!entries_.empty()) return;
    entries_ = entries;
    if (entries_.size() >= 2) {
        // date_ is nulled after removal so showSummary and run skip it from now on.
        infoPanel_->removeChild(date_);
        date_ = nullptr;
        dateList_ = makeShown<lumo::zaf::DropDownList>(infoPanel_, "date-list", "tov-saveconfirm-date-list");
        // An entry without a summary gets the date placeholder, formatted from an empty summary.
        for (const Entry& entry : entries_) dateList_->addItem(entry.summary ? dateText(*entry.summary) : dateText({}));
        // The listener is added only after the first selection is set, so that selection does not
        // reach stateChanged.
        dateList_->setSelectedIndex(0);
        dateList_->addChangeListener(this);
    }
    // chosen_ is still -1 on the first accepted list, so entry 0 becomes both chosen and shown;
    // with a single entry, the date label stays.
    if (chosen_ != 0) {
        chosen_ = 0;
        showEntry(0);
    }
}

void SaveConfirmWindow::showEntry(std::int32_t index) {
    // Out-of-range values such as -1 are ignored, and so is the entry already shown.
    if (index == shown_ || index < 0 || static_cast<std::size_t>(index) >= entries_.size()) return;
    shown_ = index;
    const Entry& entry = entries_[static_cast<std::size_t>(index)];
    // A missing summary is shown as an empty one, which rewrites only the date.
    showSummary(entry.summary ? *entry.summary : tov::ContextSummary{});
    // The new texts can change the size, so the frame is re-laid out and redrawn.
    pack();
    invalidate();
}

void SaveConfirmWindow::chooseEntry(std::int32_t index) {
    // Choosing also shows the entry; getChosenPath returns the path of the chosen entry.
    if (index == chosen_ || index < 0 || static_cast<std::size_t>(index) >= entries_.size()) return;
    chosen_ = index;
    showEntry(index);
}

std::u16string SaveConfirmWindow::getComment() const {
    return commentEdit_ ? commentEdit_->getText() : commentText_->getText();
}

void SaveConfirmWindow::setComment(const std::u16string& text) {
    if (commentEdit_) {
        commentEdit_->setCaretPosition(0, false);
        commentEdit_->setText(u"");
        commentEdit_->insertText(0, text);
        commentEdit_->invalidate();
    } else {
        commentText_->setText(text);
        commentText_->invalidate();
    }
}

std::u16string SaveConfirmWindow::getChosenPath() const {
    // Before any entry is chosen, chosen_ is -1 and the path is empty.
    if (chosen_ < 0 || static_cast<std::size_t>(chosen_) >= entries_.size()) return {};
    return entries_[static_cast<std::size_t>(chosen_)].path;
}

void SaveConfirmWindow::setThumbnail(std::shared_ptr<lumo::image::Image> image) {
    thumbnail_->setImage(std::move(image));
}

void SaveConfirmWindow::setPlayTime(std::int32_t seconds) { useTime_->setText(formatUseTime(seconds)); }

void SaveConfirmWindow::open(bool takeFocus) {
    // The frame is sized and centred before it opens, so it appears at its final place.
    pack();
    centerInParent();
    Frame::open(takeFocus);
    captureMouse(this, false);
    // Fixed delay: the first tick comes one period after opening, then one every period.
    if (saveMode_) TimerTask::scheduleWithFixedDelay(this, kClockPeriodMs, kClockPeriodMs);
    if (commentEdit_) commentEdit_->requestFocus();
}

void SaveConfirmWindow::close() {
    // The timer and the mouse capture are released before the frame itself closes.
    TimerTask::cancel(this);
    releaseMouseCapture(this);
    Frame::close();
}

void SaveConfirmWindow::run() {
    // Only save mode with a context manager refreshes anything.
    if (!saveMode_ || !contexts_) return;
    // The date summarizer's clock is the game's idea of now.
    std::shared_ptr<tov::ContextSummaryItem> now;
    if (tov::ContextSummarizer* date = contexts_->findSummarizer("date")) now = date->summarize();
    auto nowDate = std::dynamic_pointer_cast<tov::ContextSummaryDate>(now);
    // When there is no date summarizer, or its item is not a date, the wall clock is used.
    if (!nowDate) nowDate = std::make_shared<tov::ContextSummaryDate>(lumo::util::getCurrentTime());
    if (date_) date_->setText(tov::formatSummaryDate(nowDate.get()));
    if (tov::ContextSummarizer* useTime = contexts_->findSummarizer("use_time")) {
        if (const auto seconds = std::dynamic_pointer_cast<tov::ContextSummaryInt>(useTime->summarize()))
            setPlayTime(seconds->getValue());
    }
}

void SaveConfirmWindow::actionPerformed(const lumo::core::ActionEvent& event) {
    // Events that arrive after closing are dropped, so confirmed_ cannot be set on a closed
    // window.
    if (!isOpen()) return;
    if (event.value1 == kCommandOk) {
        // confirmed_ is set before close, so the owner already sees it when it hears the close.
        confirmed_ = true;
        close();
    } else if (event.value1 == kCommandCancel) {
        close();
    }
}

void SaveConfirmWindow::stateChanged(const lumo::core::ChangeEvent& event) {
    // Only changes from this window's own list count.
    if (!dateList_ || event.source != dateList_) return;
    switch (event.changed) {
        case lumo::zaf::DropDownList::kSelectionChanged: {
            const std::int32_t selected = dateList_->getSelectedIndex();
            if (selected >= 0 && static_cast<std::size_t>(selected) < entries_.size()) chooseEntry(selected);
            break;
        }
        case lumo::zaf::DropDownList::kRolloverChanged:
            // For example, with entry 0 chosen, hovering over entry 2 shows entry 2, and a popup
            // change shows entry 0 again.
            showEntry(event.newValue);
            break;
        case lumo::zaf::DropDownList::kPopupChanged:
            showEntry(chosen_);
            break;
        default:
            break;
    }
}

void SaveConfirmWindow::keyPressed(const lumo::imagecompo::KeyEvent& event) {
    if (!isOpen()) return;
    const lumo::zaf::KeyBindings& bindings = lumo::zaf::KeyBindings::getCurrent();
    // Keys are matched against the current bindings, not fixed key codes.
    if (bindings.matches(u"Basic.Enter", event)) {
        confirmed_ = true;
        close();
    } else if (bindings.matches(u"Basic.Escape", event)) {
        close();
    }
}

void SaveConfirmWindow::mouseRightButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) {
    if (!isOpen()) return;
    // The press is marked handled, then the window closes without confirming.
    args.handled = true;
    close();
}

}  // namespace pwlsys
