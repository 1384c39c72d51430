#pragma once
// "MessageHistory": pauses the game and opens the message history window
// over the screen; closing the window resumes the game and finishes the
// command. Voices replayed from the window use the scenario's
// "UserCmdMsgHist" values. With the context manager and a message-box factory
// the window offers to go back to the points its pages were shown at.

#include <cstdint>
#include <memory>

#include "engine/usercmd/UserCmd.h"
#include "platform/core/MessageListener.h"
#include "toolkit/widgets/Frame.h"

namespace lumo::imagecompo {
class InputableComponent;
}

namespace tov {

class AudioManager;
class ContextManager;
class MessageBoxFactory;
class MessageHistoryBuffer;
class MessageHistoryWindowZaf;
class PauseState;

class UserCmdMsgHistZaf final : public UserCmd, public lumo::core::MessageListener {
public:
    struct Options {
        bool copyEnabled = false;
        std::int32_t audioVolume = 10000;
        std::int32_t audioObjectId = 1;
        std::int32_t audioClassId = 0;
    };

    // Everything but the options must outlive the command; root is the
    // window's parent (without one the command finishes at once).
    UserCmdMsgHistZaf(lumo::imagecompo::InputableComponent* root, PauseState& pause, AudioManager& audio,
                      const MessageHistoryBuffer& history, const Options& options, ContextManager* contexts = nullptr,
                      std::shared_ptr<MessageBoxFactory> messageBoxes = nullptr);
    ~UserCmdMsgHistZaf() override;

    void execute() override;

    const Options& options() const { return options_; }
    // The open window, or null.
    MessageHistoryWindowZaf* getWindow() const { return window_; }

private:
    void onFrameEvent(const lumo::zaf::FrameEvent& event);
    void deleteWindow();

    lumo::imagecompo::InputableComponent* root_;
    PauseState& pause_;
    AudioManager& audio_;
    const MessageHistoryBuffer& history_;
    Options options_;
    ContextManager* contexts_;
    std::shared_ptr<MessageBoxFactory> messageBoxes_;
    MessageHistoryWindowZaf* window_ = nullptr;
};

}  // namespace tov
