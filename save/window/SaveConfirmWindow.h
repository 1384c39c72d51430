#pragma once
// Asks the player to confirm one save or one load. It shows the summary of
// what is about to be saved (the running game) or loaded (a file, or one of
// several quick saves picked from a drop-down list of their dates) and, when
// saving, takes the comment stored with the save. It saves and loads
// nothing itself: its owner opens it, hears its close through the frame
// event and reads the confirmed flag, the comment and the chosen file.
//
// While open it holds the mouse capture; when saving, the date and the play
// time follow the clock every 200 ms. Enter and OK confirm; Escape, Cancel
// and a right press anywhere in it close it without.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/context/ContextManager.h"
#include "platform/core/ActionListener.h"
#include "platform/core/TimerTask.h"
#include "platform/i18n/MessageId.h"
#include "screen/compo/KeyListener.h"
#include "screen/compo/RoutedMouseEventListener.h"
#include "toolkit/widgets/Frame.h"

namespace lumo::image {
class Image;
}

namespace lumo::zaf {
class DropDownList;
class EditBox;
class ImageLabel;
class Panel;
class PushButton;
class TextLabel;
}  // namespace lumo::zaf

namespace pwlsys {

// What a player is told when a chosen save fails to load, from the save
// window or from a quick load: a file refused as it was read leaves the game
// as it is; a restore that failed part way has started the game over.
inline constexpr const char* kLoadRefusedMessage = lumo::i18n::messageId("Failed to load game.");
inline constexpr const char* kLoadFailedMessage =
    lumo::i18n::messageId("Failed to load game.\nThe program will restart.");
inline const char* loadFailureMessage(tov::ContextManager::GameLoad load) {
    return load == tov::ContextManager::GameLoad::kBroken ? kLoadFailedMessage : kLoadRefusedMessage;
}

class SaveConfirmWindow : public lumo::zaf::Frame,
                          public lumo::core::TimerTask,
                          public lumo::core::ActionListener,
                          public lumo::core::ChangeListener,
                          public lumo::imagecompo::KeyListener,
                          public lumo::imagecompo::RoutedMouseEventListener {
public:
    static constexpr std::int32_t kCommandOk = 1;
    static constexpr std::int32_t kCommandCancel = 2;
    static constexpr std::size_t kCommentMaxLength = 24;
    static constexpr std::uint32_t kClockPeriodMs = 200;

    // A file to choose and its summary.
    using Entry = tov::ContextManager::QuickSave;

    SaveConfirmWindow(lumo::imagecompo::Component* parent, bool saveMode, tov::ContextManager* contexts);
    ~SaveConfirmWindow() override;

    // False when no summary could be made or read; the window is then not
    // to be opened.
    bool showCurrentSummary(tov::ContextManager& contexts);
    bool showFileSummary(tov::ContextManager& contexts, const std::u16string& path);
    // Only the first call with entries counts; no entries set the no-data flag.
    void setDateList(const std::vector<Entry>& entries);
    // Fills the fields the summary has items for; the date shows its
    // placeholder without one.
    void showSummary(const tov::ContextSummary& summary);

    std::u16string getComment() const;
    void setComment(const std::u16string& text);
    // Empty while no entry is chosen.
    std::u16string getChosenPath() const;
    bool isConfirmed() const { return confirmed_; }
    bool isNoData() const { return noData_; }
    bool isSaveMode() const { return saveMode_; }
    std::int32_t getChosenIndex() const { return chosen_; }
    std::int32_t getShownIndex() const { return shown_; }

    void setThumbnail(std::shared_ptr<lumo::image::Image> image);
    void setPlayTime(std::int32_t seconds);

    void open(bool takeFocus) override;
    void close() override;

    lumo::zaf::TextLabel& getCaption() const { return *caption_; }
    lumo::zaf::TextLabel& getChapterLabel() const { return *chapter_; }
    lumo::zaf::TextLabel& getMessageLabel() const { return *message_; }
    lumo::zaf::TextLabel& getPlayTimeLabel() const { return *useTime_; }
    lumo::zaf::ImageLabel& getThumbnailLabel() const { return *thumbnail_; }
    // Null once the date list has taken its place.
    lumo::zaf::TextLabel* getDateLabel() const { return date_; }
    // Null unless two or more entries were given.
    lumo::zaf::DropDownList* getDateList() const { return dateList_; }
    // Null in load mode.
    lumo::zaf::EditBox* getCommentEdit() const { return commentEdit_; }
    lumo::zaf::PushButton& getOkButton() const { return *okButton_; }
    lumo::zaf::PushButton& getCancelButton() const { return *cancelButton_; }

    // The clock refresh.
    void run() override;
    void actionPerformed(const lumo::core::ActionEvent& event) override;
    void stateChanged(const lumo::core::ChangeEvent& event) override;
    bool keyEvent(const lumo::imagecompo::KeyEvent&) override { return true; }
    void keyPressed(const lumo::imagecompo::KeyEvent& event) override;
    void mouseRightButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) override;

private:
    void showEntry(std::int32_t index);
    void chooseEntry(std::int32_t index);
    bool isOpen() const { return isClosable(); }

    bool saveMode_;
    tov::ContextManager* contexts_;
    bool noData_ = false;
    bool confirmed_ = false;
    std::vector<Entry> entries_;
    std::int32_t chosen_ = -1;
    std::int32_t shown_ = -1;

    lumo::zaf::TextLabel* caption_ = nullptr;
    lumo::zaf::ImageLabel* thumbnail_ = nullptr;
    lumo::zaf::Panel* infoPanel_ = nullptr;
    lumo::zaf::TextLabel* chapter_ = nullptr;
    lumo::zaf::TextLabel* message_ = nullptr;
    lumo::zaf::TextLabel* useTime_ = nullptr;
    lumo::zaf::EditBox* commentEdit_ = nullptr;
    lumo::zaf::TextLabel* commentText_ = nullptr;
    lumo::zaf::TextLabel* date_ = nullptr;
    lumo::zaf::DropDownList* dateList_ = nullptr;
    lumo::zaf::PushButton* okButton_ = nullptr;
    lumo::zaf::PushButton* cancelButton_ = nullptr;
};

}  // namespace pwlsys
