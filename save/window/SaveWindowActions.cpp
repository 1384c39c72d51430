// What a click on a slot does: the confirmation of a save or a load, the
// question before a delete, and picking the source and the target of a move
// or a copy with the question before an overwrite.

#include "engine/context/ContextManager.h"
#include "platform/i18n/MessageId.h"
#include "platform/i18n/TextDomain.h"
#include "platform/io/FileSystem.h"
#include "platform/util/IntToWString.h"
#include "save/features/FeatureMap.h"
#include "save/features/FeatureRefusal.h"
#include "save/gate/UserSaveLoadProxy.h"
#include "save/window/SaveConfirmWindow.h"
#include "save/window/SaveFileTransfer.h"
#include "save/window/SaveInfoTip.h"
#include "save/window/SaveSummaryCache.h"
#include "save/window/SaveWindow.h"
#include "screen/compo/InputableComponent.h"
#include "toolkit/dialogs/MessageBoxFactory.h"
#include "toolkit/widgets/TextLabel.h"

namespace pwlsys {
namespace {

// The questions are shown as they stand, in every language.
constexpr char16_t kDeleteQuestion[] = u"削除します。よろしいですか？";
// transfer picks between the move and copy questions by mode_.
constexpr char16_t kMoveQuestion[] = u"移動先にデータがあります。\n上書きしますが、よろしいですか？";
constexpr char16_t kCopyQuestion[] = u"コピー先にデータがあります。\n上書きしますが、よろしいですか？";

// Used for a failed save; a failed load replaces it with the text from loadFailureMessage.
constexpr const char* kSaveFailedMessage = lumo::i18n::messageId("Failed to save game.");

bool isNumberedSlot(std::int32_t slot) { return slot >= 0 && slot < SaveWindow::kSlotCount; }

// A file, not a folder, is in the way.
bool holdsFile(const std::u16string& path) {
    // A folder at the target path does not count as data to overwrite, so the transfer goes ahead
    // without asking.
    return lumo::io::fs::exists(path) && !lumo::io::fs::isDirectory(path);
}

}  // namespace

// Dispatches a clicked slot by the current mode; an unknown mode does nothing.
void SaveWindow::slotAction(std::int32_t slot) {
    switch (mode_) {
        case kModeSave:
        case kModeLoad:
            confirmSaveOrLoad(slot);
            break;
        case kModeDelete:
            askDelete(slot);
            break;
        case kModeMove:
        case kModeCopy:
            pickOrTransfer(slot);
            break;
        default:
            break;
    }
}

void SaveWindow::confirmSaveOrLoad(std::int32_t slot) {
    std::u16string title;
    if (slot == kSaveOnExitSlot)
        title = lumo::i18n::translate("Load From SaveOnExit");
    else if (slot == kQuickSlot)
        title = lumo::i18n::translate("Quick Load");
    else
        title = lumo::util::intToWString(slot, 3, u'0');
    const std::u16string path = getSlotPath(slot);
    // Refused while another confirmation window or question is open.
    if (!accepting_ || pending_ != kNothingPending) return;

    // Before loading, the file's summary is checked against the feature map and reader. A
    // non-empty description of what is missing blocks the load and shows an OK box. Without a
    // feature map an empty one is used; without a summary nothing is reported here.
    if (mode_ == kModeLoad) {
        const auto summary = cache_->readSummary(contexts(), path);
        tov::FeatureMap noFeatures;
        const std::u16string missing =
            summary ? tov::describeUnavailableFeatures(*summary, featureMap_ ? *featureMap_ : noFeatures,
                                                       secReader_.get())
                    : std::u16string();
        if (!missing.empty()) {
            // If no box could be shown, endPending restores input rather than leaving the window
            // waiting.
            if (showMessage(missing, tov::MessageBoxBase::kOk))
                pending_ = kErrorPending;
            else
                endPending();
            return;
        }
    }

    // Load fills the confirmation from the file, save from the current game. If that fails or
    // there is no data, the unopened window is detached and released, and no state changes.
    auto* confirm = new SaveConfirmWindow(getParent(), mode_ == kModeSave, &contexts());
    confirm->getCaption().setText(title);
    const bool filled = mode_ == kModeLoad ? confirm->showFileSummary(contexts(), path)
                                           : confirm->showCurrentSummary(contexts());
    if (!filled || confirm->isNoData()) {
        if (lumo::imagecompo::Component* parent = confirm->getParent()) parent->removeChild(confirm);
        confirm->release();
        return;
    }
    confirm->addFrameListener(&callbacks_, &Callbacks::onConfirmClosed);
    confirm->open(true);
    // Input stays off until endPending. Any older confirmation window is released before the new
    // one is stored.
    setInputEnabled(false);
    accepting_ = false;
    dropConfirmWindow();
    confirmWindow_ = confirm;
    questionPath_ = path;
    questionSlot_ = slot;
    pending_ = kQuestionPending;
}

void SaveWindow::onConfirmClosed(const lumo::zaf::FrameEvent& event) {
    // Acts only when the confirmation this window opened closes, in save or load mode, while its
    // question is pending.
    if (!isOpen() || (mode_ != kModeSave && mode_ != kModeLoad) || pending_ != kQuestionPending ||
        !confirmWindow_ || event.source != confirmWindow_)
        return;
    if (!confirmWindow_->isConfirmed()) {
        endPending();
        return;
    }
    bool done;
    const char* failure = kSaveFailedMessage;
    if (mode_ == kModeLoad) {
        // A load counts as done only when it returns kLoaded.
        const tov::ContextManager::GameLoad load = proxy_.loadGame(questionPath_, evenIfOff_);
        done = load == tov::ContextManager::GameLoad::kLoaded;
        failure = loadFailureMessage(load);
    } else {
        done = proxy_.saveGame(questionPath_, confirmWindow_->getComment(), evenIfOff_);
        // The cached summary is forgotten so refresh rereads the file. A successful save to a
        // numbered slot can make it the newest, so findLatest runs.
        cache_->forget(questionPath_);
        if (done && isNumberedSlot(questionSlot_)) findLatest();
    }
    // The slots are redrawn before any error box appears.
    refresh();
    if (!done) {
        if (showMessage(lumo::i18n::translate(failure), tov::MessageBoxBase::kOk))
            pending_ = kErrorPending;
        else
            endPending();
        return;
    }
    // A successful load closes the window at once.
    if (mode_ == kModeLoad) {
        close();
        return;
    }
    endPending();
}

void SaveWindow::askDelete(std::int32_t slot) {
    if (pending_ != kNothingPending) return;
    // The path and slot are stored only after the box is shown, so without a box nothing is
    // pending. The answer arrives in onMessageBoxResult.
    if (!showMessage(kDeleteQuestion, tov::MessageBoxBase::kYesNo)) return;
    questionPath_ = getSlotPath(slot);
    questionSlot_ = slot;
    pending_ = kQuestionPending;
}

void SaveWindow::pickOrTransfer(std::int32_t slot) {
    // The first click picks the source, a click on the source drops it, and any other click
    // transfers; for example a copy with source 3, then a click on 10, calls transfer(3, 10).
    if (source_ == -1) {
        source_ = slot;
    } else if (slot == source_) {
        clearSource();
    } else {
        transfer(source_, slot);
    }
    refresh();
}

void SaveWindow::transfer(std::int32_t sourceSlot, std::int32_t targetSlot) {
    const std::u16string source = getSlotPath(sourceSlot);
    const std::u16string target = getSlotPath(targetSlot);
    // If either side has no path, for example a quick slot with no quick save, nothing happens and
    // the source stays picked.
    if (source.empty() || target.empty()) return;
    // With no file at the target, the transfer runs at once without a question.
    if (!holdsFile(target)) {
        clearSource();
        transferSource_ = source;
        transferTarget_ = target;
        transferSourceSlot_ = sourceSlot;
        transferTargetSlot_ = targetSlot;
        doTransfer();
        return;
    }
    if (pending_ != kNothingPending) return;
    // The slots and paths are kept for doTransfer, which runs on a yes; the source stays picked
    // until the answer comes.
    if (!showMessage(mode_ == kModeMove ? kMoveQuestion : kCopyQuestion, tov::MessageBoxBase::kYesNo)) return;
    transferSource_ = source;
    transferTarget_ = target;
    transferSourceSlot_ = sourceSlot;
    transferTargetSlot_ = targetSlot;
    pending_ = kQuestionPending;
}

void SaveWindow::doTransfer() {
    // Failures were logged; the slots show what came of it.
    if (mode_ == kModeMove)
        moveSaveFile(transferSource_, transferTarget_);
    else
        copySaveFile(transferSource_, transferTarget_);
    // Both paths are forgotten so refresh rereads each side.
    cache_->forget(transferSource_);
    cache_->forget(transferTarget_);
    if (!isNumberedSlot(transferSourceSlot_) || !isNumberedSlot(transferTargetSlot_)) findLatest();
}

void SaveWindow::onMessageBoxResult(const tov::MessageBoxEvent& event) {
    if (!isOpen()) return;
    // An error box ends on any answer. For a question, yes in delete mode removes the file,
    // forgets it, recounts the latest save and redraws; yes in move or copy mode runs the
    // transfer; no only ends the question.
    if (pending_ == kErrorPending) {
        endPending();
        return;
    }
    if (pending_ != kQuestionPending) return;
    const bool yes = event.result == tov::MessageBoxBase::kResultYes;
    if (mode_ == kModeDelete) {
        if (yes && !questionPath_.empty()) {
            lumo::io::fs::remove(questionPath_);
            cache_->forget(questionPath_);
            findLatest();
            refresh();
        }
    } else if (mode_ == kModeMove || mode_ == kModeCopy) {
        if (yes) {
            clearSource();
            doTransfer();
            refresh();
        }
    } else {
        return;
    }
    endPending();
}

bool SaveWindow::showMessage(const std::u16string& text, std::int32_t flags) {
    if (!messageBoxFactory_) return false;
    std::unique_ptr<tov::MessageBoxBase> box = messageBoxFactory_->create(
        dynamic_cast<lumo::imagecompo::InputableComponent*>(getParent()), text, flags);
    // Returns false without a factory or a box, leaving input as it was, so the caller must not
    // mark anything pending.
    if (!box) return false;
    messageBox_ = std::move(box);
    messageBox_->addListener(&callbacks_, &Callbacks::onMessageBoxResult);
    messageBox_->show();
    setInputEnabled(false);
    accepting_ = false;
    return true;
}

void SaveWindow::endPending() {
    // Undoes what showMessage and confirmSaveOrLoad set: drops the confirmation window and the
    // box, and turns input back on.
    dropConfirmWindow();
    messageBox_.reset();
    pending_ = kNothingPending;
    setInputEnabled(true);
    accepting_ = true;
}

void SaveWindow::dropConfirmWindow() {
    if (!confirmWindow_) return;
    // Closed only if it is still open, then released. Clearing the pointer makes the destructor
    // and later calls skip it.
    if (confirmWindow_->isClosable()) confirmWindow_->close();
    confirmWindow_->release();
    confirmWindow_ = nullptr;
}

void SaveWindow::clearSource() { source_ = -1; }

}  // namespace pwlsys
