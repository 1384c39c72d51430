#pragma once
// The in-game screen on which the player saves into a slot, loads a slot,
// and deletes, moves or copies save files: 135 numbered slots on 15 pages of
// 9, and in load mode the save-on-exit slot and the quick slot (the newest
// quick save) beside them. A menu picks what a click on a slot does. Saving
// and loading go through a confirmation window; deleting and overwriting ask
// first. The info tip shows the chapter and comment of the slot the pointer
// or the focus rests on, and a help picture what the current action does.
//
// While a confirmation window or a question is open ("pending") the window
// takes no player action. It reaches saved games through the save/load gate
// and its context manager only; it touches files itself to delete, move and
// copy them. The newest save among the numbered slots carries a mark.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/ActionListener.h"
#include "platform/core/MessageListener.h"
#include "platform/i18n/MessageId.h"
#include "screen/compo/KeyListener.h"
#include "screen/compo/RoutedMouseEventListener.h"
#include "toolkit/dialogs/MessageBoxBase.h"
#include "toolkit/widgets/ButtonGroup.h"
#include "toolkit/widgets/Frame.h"

namespace lumo::image {
class Image;
}

namespace lumo::zaf {
class ImageLabel;
class Panel;
class PushButton;
}  // namespace lumo::zaf

namespace tov {
class ContextManager;
class FeatureMap;
class MessageBoxFactory;
class SecReader;
class UserSaveLoadProxy;
}  // namespace tov

namespace pwlsys {

// The captions of the load window's two slots that are not numbered.
inline constexpr const char* kSaveOnExitCaption = lumo::i18n::messageId("Saved on Exit");
inline constexpr const char* kQuickCaption = lumo::i18n::messageId("Quick Save");

class SaveConfirmWindow;
class SaveInfoTip;
class SaveSlotButton;
class SaveSummaryCache;

class SaveWindow : public lumo::zaf::Frame,
                   public lumo::core::ActionListener,
                   public lumo::core::ChangeListener,
                   public lumo::imagecompo::KeyListener,
                   public lumo::imagecompo::RoutedMouseEventListener {
public:
    enum Mode : std::int32_t { kModeSave = 0, kModeLoad = 1, kModeDelete = 2, kModeMove = 3, kModeCopy = 4 };
    enum Pending : std::int32_t { kNothingPending = 0, kQuestionPending = 1, kErrorPending = 2 };
    static constexpr std::int32_t kPageCount = 15;
    static constexpr std::int32_t kSlotsPerPage = 9;
    static constexpr std::int32_t kSlotCount = kPageCount * kSlotsPerPage;
    static constexpr std::int32_t kSaveOnExitSlot = -100;
    static constexpr std::int32_t kQuickSlot = -101;
    // Action commands.
    static constexpr std::int32_t kCommandSaveOnExit = 0;
    static constexpr std::int32_t kCommandQuick = 1;
    static constexpr std::int32_t kCommandClose = 2;
    static constexpr std::int32_t kCommandFirstMode = 3;
    static constexpr std::int32_t kCommandFirstSlot = 8;
    static constexpr std::uint32_t kInfoTipDelayMs = 300;
    // The bottom edge of the tip lies this far below the top of the slot.
    static constexpr std::int32_t kInfoTipOverlap = 20;

    // The reader and the feature map may be null: every feature a save needs
    // is then unavailable. Without a cache the window keeps its own.
    SaveWindow(lumo::imagecompo::InputableComponent* parent, bool saveMode, std::u16string saveOnExitName,
               tov::UserSaveLoadProxy& proxy, std::shared_ptr<tov::MessageBoxFactory> messageBoxFactory,
               std::shared_ptr<tov::SecReader> secReader, std::shared_ptr<tov::FeatureMap> featureMap,
               std::shared_ptr<SaveSummaryCache> summaryCache = nullptr);
    ~SaveWindow() override;

    void open(bool takeFocus) override;
    void close() override;

    // Saves or loads go through even while the player's saving or loading is
    // switched off: the window the scenario opened so.
    void setEvenIfOff(bool evenIfOff) { evenIfOff_ = evenIfOff; }

    // Slot numbers 0 to 134, kSaveOnExitSlot, kQuickSlot; empty for others.
    std::u16string getSlotPath(std::int32_t slot) const;

    bool isSaveMode() const { return saveMode_; }
    std::int32_t getMode() const { return mode_; }
    std::int32_t getPending() const { return pending_; }
    bool isAccepting() const { return accepting_; }
    std::int32_t getPage() const { return page_; }
    std::int32_t getLatestSlot() const { return latestSlot_; }
    std::int64_t getLatestDate() const { return latestDate_; }
    std::int32_t getSource() const { return source_; }
    // Position 0 to 8 on the page.
    SaveSlotButton& getSlotButton(std::int32_t position) const { return *slots_[position]; }
    // Null in save mode.
    SaveSlotButton* getSaveOnExitButton() const { return saveOnExitButton_; }
    SaveSlotButton* getQuickButton() const { return quickButton_; }
    lumo::zaf::ButtonGroup& getMenuGroup() { return menuGroup_; }
    lumo::zaf::ButtonGroup& getPageGroup() { return pageGroup_; }
    lumo::zaf::ImageLabel& getHelpLabel() const { return *helpLabel_; }
    lumo::zaf::PushButton& getCloseButton() const { return *closeButton_; }
    SaveInfoTip& getInfoTip() const { return *infoTip_; }
    SaveConfirmWindow* getConfirmWindow() const { return confirmWindow_; }
    tov::MessageBoxBase* getMessageBox() const { return messageBox_.get(); }

    void actionPerformed(const lumo::core::ActionEvent& event) override;
    void stateChanged(const lumo::core::ChangeEvent& event) override;
    bool keyEvent(const lumo::imagecompo::KeyEvent&) override { return true; }
    void keyPressed(const lumo::imagecompo::KeyEvent& event) override;
    void mouseRightButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) override;

private:
    // Hears the closing of the confirmation windows and the answers of the
    // message boxes; it goes with the window.
    class Callbacks : public lumo::core::MemFunEventListener {
    public:
        explicit Callbacks(SaveWindow& window) : window_(window) {}
        void onConfirmClosed(const lumo::zaf::FrameEvent& event) { window_.onConfirmClosed(event); }
        void onMessageBoxResult(const tov::MessageBoxEvent& event) { window_.onMessageBoxResult(event); }

    private:
        SaveWindow& window_;
    };

    void build();
    void findLatest();
    void setPage(std::int32_t page);
    void refresh();
    void updateSlot(SaveSlotButton& button, std::int32_t slot);
    bool isSlotEnabled(const SaveSlotButton& button) const;
    SaveSlotButton* buttonOfSlot(std::int32_t slot) const;
    // The slot of the button that sent an event; -1 for another sender.
    std::int32_t slotOfButton(const void* source) const;
    void showInfoTip(std::int32_t slot);
    void hideInfoTip();
    void placeInfoTip(const SaveSlotButton& button);

    // SaveWindowActions.cpp
    void slotAction(std::int32_t slot);
    void confirmSaveOrLoad(std::int32_t slot);
    void onConfirmClosed(const lumo::zaf::FrameEvent& event);
    void askDelete(std::int32_t slot);
    void pickOrTransfer(std::int32_t slot);
    void transfer(std::int32_t sourceSlot, std::int32_t targetSlot);
    void doTransfer();
    void onMessageBoxResult(const tov::MessageBoxEvent& event);
    // False when the factory made no box.
    bool showMessage(const std::u16string& text, std::int32_t flags);
    void endPending();
    void dropConfirmWindow();
    void clearSource();

    bool isOpen() const { return isClosable(); }
    tov::ContextManager& contexts() const;

    bool saveMode_;
    bool evenIfOff_ = false;
    tov::UserSaveLoadProxy& proxy_;
    std::shared_ptr<tov::MessageBoxFactory> messageBoxFactory_;
    std::shared_ptr<tov::SecReader> secReader_;
    std::shared_ptr<tov::FeatureMap> featureMap_;
    std::shared_ptr<SaveSummaryCache> cache_;
    std::u16string saveOnExitName_;
    std::int32_t mode_;
    bool accepting_ = true;
    std::int32_t pending_ = kNothingPending;
    std::int32_t page_ = -1;
    std::int32_t latestSlot_ = -1;
    std::int64_t latestDate_ = 0;
    std::int32_t source_ = -1;
    SaveConfirmWindow* confirmWindow_ = nullptr;
    std::unique_ptr<tov::MessageBoxBase> messageBox_;
    // The question or confirmation in progress.
    std::u16string questionPath_;
    std::int32_t questionSlot_ = -1;
    std::u16string transferSource_;
    std::u16string transferTarget_;
    std::int32_t transferSourceSlot_ = -1;
    std::int32_t transferTargetSlot_ = -1;

    std::shared_ptr<lumo::image::Image> noDataImage_;
    std::shared_ptr<lumo::image::Image> noDataDisabledImage_;
    std::shared_ptr<lumo::image::Image> helpImages_[5];

    Callbacks callbacks_{*this};
    lumo::zaf::ButtonGroup menuGroup_;
    lumo::zaf::ButtonGroup pageGroup_;
    SaveInfoTip* infoTip_ = nullptr;
    lumo::zaf::Panel* body_ = nullptr;
    SaveSlotButton* slots_[kSlotsPerPage] = {};
    SaveSlotButton* saveOnExitButton_ = nullptr;
    SaveSlotButton* quickButton_ = nullptr;
    lumo::zaf::ImageLabel* helpLabel_ = nullptr;
    lumo::zaf::PushButton* closeButton_ = nullptr;
};

}  // namespace pwlsys
