/*
 * Builds and drives the save/load window. The constructor loads images from the style, finds the
 * newest numbered save, builds the widgets and opens on the page that holds that save. refresh
 * redraws the nine buttons of the current page, plus the save-on-exit and quick buttons in load
 * mode, reading each slot's summary through the shared cache. Clicks on the menu, slot and close
 * buttons arrive in actionPerformed, which switches the mode or passes a slot number to
 * slotAction. Change events turn the page or show and hide the info tip. Escape and right clicks
 * act only while nothing is pending.
 */
#include "save/window/SaveWindow.h"

#include <algorithm>
#include <cstdio>

#include "engine/context/ContextManager.h"
#include "engine/context/ContextSummaryImage.h"
#include "engine/context/ContextSummaryItems.h"
#include "platform/i18n/TextDomain.h"
#include "platform/util/IntToWString.h"
#include "save/gate/UserSaveLoadProxy.h"
#include "save/summary/SummaryDate.h"
#include "save/window/SaveConfirmWindow.h"
#include "save/window/SaveInfoTip.h"
#include "save/window/SaveSlotButton.h"
#include "save/window/SaveSummaryCache.h"
#include "screen/compo/RoutedMouseEvent.h"
#include "toolkit/dialogs/MessageBoxFactory.h"
#include "toolkit/image/ImageLoader.h"
#include "toolkit/keys/KeyBindings.h"
#include "toolkit/style/StyleGetters.h"
#include "toolkit/widgets/Buttons.h"
#include "toolkit/widgets/ImageLabel.h"
#include "toolkit/widgets/Panel.h"
#include "toolkit/widgets/ShownChild.h"

namespace pwlsys {
namespace {

using lumo::zaf::makeShown;

// "%02d" of a number below 100.
std::string twoDigits(const char* prefix, std::int32_t n) {
    char id[80];
    // The result becomes a widget id; for example ("page", 14) gives "page14" and ("slot", 3)
    // gives "slot03".
    std::snprintf(id, sizeof id, "%s%02d", prefix, n);
    return id;
}

// Numbered slots run from 0 to 134; kSaveOnExitSlot (-100) and kQuickSlot (-101) fall outside this
// range on purpose.
bool isNumberedSlot(std::int32_t slot) { return slot >= 0 && slot < SaveWindow::kSlotCount; }

}  // namespace

// When no cache is passed, the window makes a cache of its own. mode_ starts as save or load to
// match saveMode_, which never changes afterwards.
SaveWindow::SaveWindow(lumo::imagecompo::InputableComponent* parent, bool saveMode, std::u16string saveOnExitName,
                       tov::UserSaveLoadProxy& proxy, std::shared_ptr<tov::MessageBoxFactory> messageBoxFactory,
                       std::shared_ptr<tov::SecReader> secReader, std::shared_ptr<tov::FeatureMap> featureMap,
                       std::shared_ptr<SaveSummaryCache> summaryCache)
    : Frame(parent, saveMode ? "save-window" : "load-window", "tov-save"),
      saveMode_(saveMode),
      proxy_(proxy),
      messageBoxFactory_(std::move(messageBoxFactory)),
      secReader_(std::move(secReader)),
      featureMap_(std::move(featureMap)),
      cache_(summaryCache ? std::move(summaryCache) : std::make_shared<SaveSummaryCache>()),
      saveOnExitName_(std::move(saveOnExitName)),
      mode_(saveMode ? kModeSave : kModeLoad) {
    // Focus and the key listener let Escape reach keyPressed. The routed right-button listener
    // lets a right click drop a move or copy source, or close the window.
    setFocusable(true);
    addKeyListener(this);
    addRoutedMouseListener(lumo::imagecompo::kMouseRightButtonDownList, this);

    const auto image = [this](const char* name) {
        // Each image comes from an integer style value of this frame; -1 is the fallback when the
        // style lacks the key.
        return lumo::zaf::loadImage(lumo::zaf::findStyleValueOfType<std::int32_t>(this, name, -1));
    };
    noDataImage_ = image("image-nodata-thumb-normal");
    noDataDisabledImage_ = image("image-nodata-thumb-disable");
    // helpImages_ is indexed by Mode, so entries 0 to 4 line up with kModeSave to kModeCopy, as
    // refresh expects.
    helpImages_[kModeSave] = image("image-help-save");
    helpImages_[kModeLoad] = image("image-help-load");
    helpImages_[kModeDelete] = image("image-help-delete");
    helpImages_[kModeMove] = image("image-help-move");
    helpImages_[kModeCopy] = image("image-help-copy");

    // Order matters here. findLatest sets latestSlot_ before the page is chosen, and setPage needs
    // the widgets that build makes. page_ starts at -1, so this first setPage always runs refresh.
    // For example, latest slot 40 opens page 40/9 = 4. With no save, latestSlot_ is -1, and -1/9
    // is 0 in C++, so the window opens on page 0.
    findLatest();
    build();
    setPage(std::clamp(latestSlot_ / kSlotsPerPage, 0, kPageCount - 1));
}

// Teardown follows this order: the confirmation window is closed and released, the message box is
// destroyed, then the info tip is cancelled, detached from the parent it was created on, and
// released.
SaveWindow::~SaveWindow() {
    dropConfirmWindow();
    messageBox_.reset();
    if (infoTip_) {
        infoTip_->cancelShow();
        if (lumo::imagecompo::Component* parent = infoTip_->getParent()) parent->removeChild(infoTip_);
        infoTip_->release();
    }
}

void SaveWindow::build() {
    // The tip is created on this window's parent, not inside the window, so placeInfoTip positions
    // it in the parent's coordinates.
    infoTip_ = new SaveInfoTip(getParent(), saveMode_ ? "save-info-tip" : "load-info-tip", "tov-save-info-tip");
    infoTip_->setDepth(-100);
    infoTip_->setPosition(0, 0);

    auto* menu = makeShown<lumo::zaf::Panel>(this, "menu-panel", "tov-save-menu");
    // Each menu button's command is kCommandFirstMode plus its Mode, so actionPerformed gets the
    // mode back by subtraction; for example Move sends 3 + 3 = 6. The save or load item is added
    // first, so selectIndex(0) matches the starting mode_.
    const auto addMenuItem = [&](const char* id, std::int32_t mode) {
        auto* item = makeShown<lumo::zaf::RadioButton>(menu, id, "tov-save-menu-button");
        item->getModel().setActionCommand(kCommandFirstMode + mode, 0, 0);
        item->getModel().addActionListener(this);
        menuGroup_.insertButton(menuGroup_.getButtonCount(), item);
        return item;
    };
    addMenuItem(saveMode_ ? "menu-item-save" : "menu-item-load", saveMode_ ? kModeSave : kModeLoad)
        ->setText(lumo::i18n::translate(saveMode_ ? "Save" : "Load"));
    addMenuItem("menu-item-delete", kModeDelete)->setText(lumo::i18n::translate("Delete"));
    addMenuItem("menu-item-move", kModeMove)->setText(lumo::i18n::translate("Move"));
    addMenuItem("menu-item-copy", kModeCopy)->setText(lumo::i18n::translate("Copy"));
    menuGroup_.selectIndex(0);

    auto* pages = makeShown<lumo::zaf::Panel>(this, "page-selector", "tov-save-page-panel");
    // The group index of each page button equals its page number, as stateChanged and setPage
    // assume. The labels read 1 to 15.
    for (std::int32_t p = 0; p < kPageCount; ++p) {
        auto* button = makeShown<lumo::zaf::RadioButton>(pages, twoDigits("page", p), "tov-save-page-button");
        button->setText(lumo::util::intToWString(p + 1, 0, u' '));
        pageGroup_.insertButton(pageGroup_.getButtonCount(), button);
    }
    pageGroup_.addChangeListener(this);

    body_ = makeShown<lumo::zaf::Panel>(this, "body", "tov-save-body");
    // Slot buttons report clicks as actions, and rollover or focus as changes, which drive the
    // info tip.
    const auto addSlot = [&](const std::string& id, std::int32_t command) {
        auto* button = makeShown<SaveSlotButton>(body_, id, "tov-save-slot");
        button->getModel().setActionCommand(command, 0, 0);
        button->getModel().addActionListener(this);
        button->getModel().addChangeListener(this);
        return button;
    };
    // Position i sends kCommandFirstSlot + i (8 to 16). The slot number is worked out from page_
    // at click time, so the same nine buttons serve every page.
    for (std::int32_t i = 0; i < kSlotsPerPage; ++i) slots_[i] = addSlot(twoDigits("slot", i), kCommandFirstSlot + i);
    // Only the load window gets the two unnumbered slots. In save mode these pointers stay null,
    // and refresh, buttonOfSlot and slotOfButton skip them.
    if (!saveMode_) {
        saveOnExitButton_ = addSlot("save-on-exit-button", kCommandSaveOnExit);
        saveOnExitButton_->setCaption(lumo::i18n::translate(kSaveOnExitCaption));
        quickButton_ = addSlot("quick-button", kCommandQuick);
        quickButton_->setCaption(lumo::i18n::translate(kQuickCaption));
    }

    helpLabel_ = makeShown<lumo::zaf::ImageLabel>(this, "help-tip", "tov-save-help-tip");
    closeButton_ = makeShown<lumo::zaf::PushButton>(this, "close-button", "tov-save-close");
    closeButton_->setText(lumo::i18n::translate("Close"));
    closeButton_->getModel().setActionCommand(kCommandClose, 0, 0);
    closeButton_->getModel().addActionListener(this);
}

// Every slot path and summary read goes through the context manager held by the save/load gate.
tov::ContextManager& SaveWindow::contexts() const { return *proxy_.manager(); }

std::u16string SaveWindow::getSlotPath(std::int32_t slot) const {
    if (isNumberedSlot(slot)) return contexts().makeSlotFilePath(slot);
    if (slot == kSaveOnExitSlot) return contexts().makeContextFilePath(saveOnExitName_);
    // The quick slot is the first entry in the manager's list of quick saves. With none, the empty
    // path makes updateSlot show the no-data look.
    if (slot == kQuickSlot) {
        const auto quickSaves = contexts().listQuickSaves();
        return quickSaves.empty() ? std::u16string() : quickSaves.front().path;
    }
    // Any other number, such as 135 or -1, gives an empty path.
    return {};
}

// Scans all 135 numbered slots, not just the current page. Only a strictly greater date wins, so
// on a tie the lower slot stays latest. With no dated save, latestSlot_ stays -1 and latestDate_
// stays 0.
void SaveWindow::findLatest() {
    latestSlot_ = -1;
    latestDate_ = 0;
    for (std::int32_t slot = 0; slot < kSlotCount; ++slot) {
        const std::int64_t date = cache_->readDate(contexts(), contexts().makeSlotFilePath(slot));
        if (date > latestDate_) {
            latestDate_ = date;
            latestSlot_ = slot;
        }
    }
}

void SaveWindow::setPage(std::int32_t page) {
    // An out-of-range page or the current page is ignored. The page group is then set to match,
    // for calls that did not come from the group.
    if (page < 0 || page >= kPageCount || page == page_) return;
    page_ = page;
    refresh();
    pageGroup_.selectIndex(page);
}

void SaveWindow::refresh() {
    // Position i shows slot page_ * 9 + i; for example page 2 shows slots 18 to 26.
    for (std::int32_t i = 0; i < kSlotsPerPage; ++i) updateSlot(*slots_[i], page_ * kSlotsPerPage + i);
    if (saveOnExitButton_) updateSlot(*saveOnExitButton_, kSaveOnExitSlot);
    if (quickButton_) updateSlot(*quickButton_, kQuickSlot);
    // The window is re-laid out and re-centred on every refresh, after the slot contents have
    // changed.
    pack();
    centerInParent();
    // helpImages_ is read only for a mode from 0 to 4; any other mode leaves the help label
    // without an image.
    helpLabel_->setImage(mode_ >= kModeSave && mode_ <= kModeCopy ? helpImages_[mode_] : nullptr);
}

void SaveWindow::updateSlot(SaveSlotButton& button, std::int32_t slot) {
    const std::u16string path = getSlotPath(slot);
    // An empty path skips the cache read entirely. Each summary item is optional: a missing
    // chapter or comment gives empty text, a missing thumbnail a null image, and a missing date
    // leaves date at 0.
    const auto summary = path.empty() ? nullptr : cache_->readSummary(contexts(), path);
    std::int64_t date = 0;
    if (summary) {
        const auto chapter = summary->findString("chapter");
        const auto dateItem = summary->findDate("date");
        const auto comment = summary->findString("comment");
        const auto thumbnail = summary->findImage("thumbnail");
        if (dateItem) date = dateItem->getValue().seconds;
        button.setData(thumbnail ? thumbnail->getImage() : nullptr, dateItem ? tov::formatSummaryDate(dateItem.get()) : u"",
                       chapter ? chapter->getValue() : u"", comment ? comment->getValue() : u"");
    } else {
        button.setNoData(noDataImage_, noDataDisabledImage_);
    }
    // Whether a slot is enabled depends on hasData, so it must be set after setData or setNoData.
    button.setSlotEnabled(isSlotEnabled(button));
    // Selection marks the picked move or copy source; with source_ at -1, no slot number matches.
    button.getModel().setSelected(slot == source_);
    // The latest mark compares dates, not slot numbers, so any numbered slot dated latestDate_
    // carries it. slot >= 0 keeps the two unnumbered slots unmarked, and date != 0 keeps empty
    // slots unmarked when no dated save exists.
    button.setLatest(slot >= 0 && date == latestDate_ && date != 0);
}

// Save accepts any slot. Move and copy accept only filled slots until a source is picked, then any
// slot, so an empty slot can be the target. Load and delete accept filled slots only.
bool SaveWindow::isSlotEnabled(const SaveSlotButton& button) const {
    switch (mode_) {
        case kModeSave:
            return true;
        case kModeMove:
        case kModeCopy:
            return source_ != -1 || button.hasData();
        default:
            return button.hasData();
    }
}

SaveSlotButton* SaveWindow::buttonOfSlot(std::int32_t slot) const {
    if (slot == kSaveOnExitSlot) return saveOnExitButton_;
    if (slot == kQuickSlot) return quickButton_;
    const std::int32_t position = slot - page_ * kSlotsPerPage;
    // A numbered slot has a button only while its page is shown; on page 1, slot 12 is position 3,
    // while slot 30 gives null.
    if (!isNumberedSlot(slot) || position < 0 || position >= kSlotsPerPage) return nullptr;
    return slots_[position];
}

std::int32_t SaveWindow::slotOfButton(const void* source) const {
    // A button's model names the button as the source of its events.
    const auto is = [source](const SaveSlotButton* button) {
        // Casting to AbstractButton before void* compares the base-class address, which is the one
        // the model reports as the event source.
        return button && source == static_cast<const void*>(static_cast<const lumo::zaf::AbstractButton*>(button));
    };
    for (std::int32_t i = 0; i < kSlotsPerPage; ++i)
        if (is(slots_[i])) return page_ * kSlotsPerPage + i;
    if (is(saveOnExitButton_)) return kSaveOnExitSlot;
    if (is(quickButton_)) return kQuickSlot;
    return -1;
}

void SaveWindow::open(bool takeFocus) {
    // Layout and centring happen before the frame opens, so it first appears in place.
    pack();
    centerInParent();
    Frame::open(takeFocus);
}

void SaveWindow::close() {
    // Cancels any scheduled tip and hides it before the frame closes.
    hideInfoTip();
    Frame::close();
}

void SaveWindow::actionPerformed(const lumo::core::ActionEvent& event) {
    // Ignored while closed, or while a confirmation window or message box has taken input.
    if (!isOpen() || !accepting_) return;
    const std::int32_t command = event.value1;
    if (command == kCommandSaveOnExit) {
        slotAction(kSaveOnExitSlot);
    } else if (command == kCommandQuick) {
        slotAction(kQuickSlot);
    } else if (command == kCommandClose) {
        close();
    } else if (command >= kCommandFirstMode && command < kCommandFirstSlot) {
        const std::int32_t mode = command - kCommandFirstMode;
        if (mode == mode_) return;
        if (mode_ == kModeMove || mode_ == kModeCopy) source_ = -1;
        mode_ = mode;
        refresh();
    } else if (command >= kCommandFirstSlot && command < kCommandFirstSlot + kSlotsPerPage) {
        // For example, on page 4, command 10 is slot 36 + 2 = 38.
        slotAction(page_ * kSlotsPerPage + command - kCommandFirstSlot);
    }
}

void SaveWindow::stateChanged(const lumo::core::ChangeEvent& event) {
    // Page changes are handled even while something is pending; only isOpen is checked.
    if (!isOpen()) return;
    if (event.source == &pageGroup_) {
        const std::int32_t page = pageGroup_.getSelectedIndex();
        if (page < 0 || page >= kPageCount || page == page_) return;
        page_ = page;
        refresh();
        pageGroup_.selectIndex(page);
        return;
    }
    const std::int32_t slot = slotOfButton(event.source);
    if (slot == -1) return;
    // Only changes to the rollover or focus bits matter. The tip shows when either bit is now set
    // and hides when both are clear.
    constexpr std::int32_t kHoverBits = lumo::zaf::ButtonModel::kRollover | lumo::zaf::ButtonModel::kFocused;
    if (!(event.changed & kHoverBits)) return;
    if (event.newValue & kHoverBits)
        showInfoTip(slot);
    else
        hideInfoTip();
}

void SaveWindow::showInfoTip(std::int32_t slot) {
    SaveSlotButton* button = buttonOfSlot(slot);
    // Any tip for another slot, shown or scheduled, is dropped first. Empty slots and slots not on
    // the current page get no tip.
    hideInfoTip();
    if (!button || !button->hasData()) return;
    infoTip_->setTexts(button->getChapter(), button->getComment());
    placeInfoTip(*button);
    // The tip appears after kInfoTipDelayMs (300 ms) unless hideInfoTip cancels it first.
    lumo::core::TimerTask::schedule(infoTip_, kInfoTipDelayMs);
}

void SaveWindow::hideInfoTip() {
    infoTip_->cancelShow();
    infoTip_->setVisible(false);
}

void SaveWindow::placeInfoTip(const SaveSlotButton& button) {
    lumo::imagecompo::Component* tipParent = infoTip_->getParent();
    if (!tipParent) return;
    const lumo::Rect& bounds = button.getBounds();
    lumo::imagecompo::Point at{bounds.x, bounds.y};
    // The button's top-left corner is converted into the tip parent's coordinates; if that fails,
    // the tip stays where it was.
    if (!tipParent->convertPointFrom(&button, at)) return;
    const lumo::Rect& tip = infoTip_->getBounds();
    // Centred over the button, with its bottom edge kInfoTipOverlap below the button's top.
    // Example: button at x 100, width 200, top 300, with a tip 120 wide and 50 high gives x = 100
    // + 100 - 60 = 140 and y = 300 - 50 + 20 = 270.
    const std::int32_t x = at.x + bounds.width / 2 - tip.width / 2;
    const std::int32_t y = at.y - tip.height + kInfoTipOverlap;
    infoTip_->setPosition(x - tip.x, y - tip.y);
}

void SaveWindow::keyPressed(const lumo::imagecompo::KeyEvent& event) {
    if (!isOpen() || pending_ != kNothingPending) return;
    // Only the Escape binding acts, and only with nothing pending.
    if (lumo::zaf::KeyBindings::getCurrent().matches(u"Basic.Escape", event)) close();
}

void SaveWindow::mouseRightButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) {
    // With no source picked, a right click closes the window and marks the event handled. With a
    // move or copy source picked, it only drops that source and redraws.
    if (!isOpen() || pending_ != kNothingPending || args.handled) return;
    if (source_ == -1) {
        args.handled = true;
        close();
        return;
    }
    clearSource();
    refresh();
}

}  // namespace pwlsys
