#pragma once
// The message history window: a caption, the book of past messages with its
// scroll bar, and a close button. It opens at the newest message. While open
// it holds the mouse capture and takes every key; "Basic.Escape", a right
// click or the close button close it. Turning the wheel down past the end
// hides it at once and closes it after 300 ms without further turns down; a
// turn up within them brings it back. A page's load button asks whether to
// go back to the point where the page was shown; yes restores that point (or
// starts the game over when it cannot) and closes the window.

#include <cstdint>
#include <memory>

#include "platform/core/ActionListener.h"
#include "platform/core/MessageListener.h"
#include "platform/core/TimerTask.h"
#include "screen/compo/KeyListener.h"
#include "screen/compo/RoutedMouseEventListener.h"
#include "textpres/history/window/MessageHistoryBox.h"
#include "textpres/history/window/MessageHistoryVoicePlayer.h"
#include "toolkit/dialogs/MessageBoxBase.h"
#include "toolkit/widgets/Buttons.h"
#include "toolkit/widgets/Frame.h"
#include "toolkit/widgets/Panel.h"
#include "toolkit/widgets/Scrollbar.h"
#include "toolkit/widgets/TextLabel.h"

namespace tov {

class ContextManager;
class MessageBoxFactory;
class MessageHistoryBuffer;

class MessageHistoryWindowZaf : public lumo::zaf::Frame,
                                public lumo::imagecompo::RoutedMouseEventListener,
                                public lumo::imagecompo::KeyListener,
                                public lumo::core::ActionListener,
                                public lumo::core::ChangeListener,
                                public lumo::core::TimerTask {
public:
    static constexpr std::uint32_t kPendingCloseMs = 300;
    // Wheel notches scroll this many lines each.
    static constexpr std::int32_t kLinesPerNotch = 6;

    // Without a context manager or a message-box factory no point is offered.
    MessageHistoryWindowZaf(lumo::imagecompo::Component* parent, const MessageHistoryBuffer& history,
                            bool copyEnabled, ContextManager* contexts = nullptr,
                            std::shared_ptr<MessageBoxFactory> messageBoxes = nullptr);
    ~MessageHistoryWindowZaf() override;

    void open(bool takeFocus) override;
    void close() override;

    // The window keeps the player and lends it to its box.
    void setVoicePlayer(std::unique_ptr<MessageHistoryVoicePlayer> player);

    MessageHistoryBox& getBox() const { return *box_; }
    lumo::zaf::Scrollbar& getScrollbar() const { return *scrollbar_; }
    lumo::zaf::PushButton& getCloseButton() const { return *closeButton_; }
    bool isClosePending() const { return closePending_; }
    // The question about loading a point, while it is open.
    MessageBoxBase* getLoadQuestion() const { return loadQuestion_.get(); }

    void mouseRightButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) override;
    void mouseWheel(lumo::imagecompo::RoutedMouseEventArgs& args) override;
    bool keyEvent(const lumo::imagecompo::KeyEvent& event) override;
    void keyPressed(const lumo::imagecompo::KeyEvent& event) override;
    void actionPerformed(const lumo::core::ActionEvent& event) override;
    void stateChanged(const lumo::core::ChangeEvent& event) override;
    // The end of a pending close.
    void run() override;

private:
    // Hears the answer to the load question; it goes with the window.
    class LoadAnswer : public lumo::core::MemFunEventListener {
    public:
        explicit LoadAnswer(MessageHistoryWindowZaf& window) : window_(window) {}
        void onAnswer(const MessageBoxEvent& event) { window_.onLoadAnswer(event); }

    private:
        MessageHistoryWindowZaf& window_;
    };

    bool isOpen() { return isClosable() && opened_; }
    void askToLoad(std::int32_t point);
    void onLoadAnswer(const MessageBoxEvent& event);
    void startPendingClose();
    void cancelPendingClose();

    lumo::zaf::Panel* header_ = nullptr;
    lumo::zaf::TextLabel* caption_ = nullptr;
    lumo::zaf::Panel* body_ = nullptr;
    MessageHistoryBox* box_ = nullptr;
    lumo::zaf::Scrollbar* scrollbar_ = nullptr;
    lumo::zaf::Panel* footer_ = nullptr;
    lumo::zaf::PushButton* closeButton_ = nullptr;
    std::unique_ptr<MessageHistoryVoicePlayer> voicePlayer_;
    bool opened_ = false;
    bool closePending_ = false;
    ContextManager* contexts_;
    std::shared_ptr<MessageBoxFactory> messageBoxes_;
    std::unique_ptr<MessageBoxBase> loadQuestion_;
    std::int32_t loadPoint_ = 0;
    LoadAnswer loadAnswer_{*this};
};

}  // namespace tov
