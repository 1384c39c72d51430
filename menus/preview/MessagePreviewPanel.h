#pragma once
// A sample message typed out character by character at the player's message
// speed, then held for as long as automatic clicking would wait after it,
// then typed again (or, in manual mode, left whole after the passes the Test
// button asked for). The general tab restarts it whenever the message speed
// or the automatic-click wait changes, so the player sees the setting while
// moving it. A click on the preview restarts the pass at once.
//
// The sample may be drawn in one of the scenario's virtual fonts, followed
// live through the font table, and its background opacity may follow an
// integer setting (MessagePreviewBGOpacityController).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/ActionListener.h"
#include "platform/core/TimerTask.h"
#include "screen/compo/ComponentRef.h"
#include "screen/compo/RoutedMouseEventListener.h"
#include "toolkit/widgets/Panel.h"
#include "toolkit/widgets/TextLabel.h"

namespace tov {

class MessagePreviewBGOpacityController;
class UserSettingManager;
class VirtualFontNameTable;

class MessagePreviewPanel : public lumo::zaf::Panel,
                            public lumo::core::TimerTask,
                            public lumo::core::ChangeListener,
                            public lumo::imagecompo::RoutedMouseEventListener {
public:
    enum State : std::int32_t { kIdle = 0, kTyping = 1, kEndWait = 2 };

    static constexpr std::int32_t kDefaultPeriodMs = 15;
    // The end wait without an automatic-click wait item.
    static constexpr std::int32_t kPlainEndWaitMs = 500;
    // Added to the characters' automatic-click wait.
    static constexpr std::int32_t kEndWaitBaseMs = 300;
    static constexpr std::int32_t kMinEndWaitMs = 33;
    // The next pass starts this long after the end wait.
    static constexpr std::int32_t kRepeatDelayMs = 10;

    MessagePreviewPanel(lumo::imagecompo::Component* parent, std::string id, std::string styleClass);
    ~MessagePreviewPanel() override;

    // The manager whose message speed and automatic-click wait the preview
    // follows; null: 15 ms per character scaled by nothing, 500 ms end wait.
    void setUserSettingManager(std::shared_ptr<UserSettingManager> manager) { userSettingManager_ = std::move(manager); }
    // Values of 0 and below keep the period.
    void setPeriod(std::int32_t periodMs);
    // Nothing when the table is null or the name empty.
    void setVirtualFont(std::shared_ptr<VirtualFontNameTable> table, const std::u16string& name);
    void setMessage(const std::u16string& text);
    // Nothing without a manager, for an empty id, or for an id that names no
    // integer item of the scenario's own.
    void setBackgroundOpacityItem(const std::u16string& itemId, std::int32_t divisor);
    // Passes still to add after the current one; -1: without end.
    void setRepeatCount(std::int32_t count) { repeatCount_ = count; }

    void start(std::uint32_t delayMs);
    void stop();
    bool isRunning() const { return state_ != kIdle; }

    State getState() const { return state_; }
    std::int32_t getPosition() const { return position_; }
    std::int32_t getCurrentPeriod() const { return currentPeriod_; }
    std::int32_t getRepeatCount() const { return repeatCount_; }
    const std::u16string& getMessage() const { return message_; }
    lumo::zaf::TextLabel& getTextLabel() const { return *textLabel_; }
    MessagePreviewBGOpacityController* getOpacityController() const { return opacityController_.get(); }

    // The speed's milliseconds per character, at least 1.
    std::int32_t textSpeed() const;
    // The wait after the last character, before the 33 ms floor.
    std::int32_t endWait() const;

    void run() override;
    void stateChanged(const lumo::core::ChangeEvent& event) override;
    void mouseLeftButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) override;

private:
    void applyFont();
    void showUnits(std::int32_t count);

    std::shared_ptr<UserSettingManager> userSettingManager_;
    std::int32_t period_ = kDefaultPeriodMs;
    std::shared_ptr<VirtualFontNameTable> fontTable_;
    std::u16string virtualFont_;
    std::u16string message_;
    State state_ = kIdle;
    std::int32_t position_ = 0;
    std::int32_t currentPeriod_ = 10;
    std::int32_t repeatCount_ = -1;
    lumo::imagecompo::ComponentRef<lumo::zaf::TextLabel> textLabel_;
    std::shared_ptr<MessagePreviewBGOpacityController> opacityController_;
};

}  // namespace tov
