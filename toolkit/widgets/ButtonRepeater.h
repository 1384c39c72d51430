#pragma once
// Repeats a held button's action: while the watched button is armed and
// pressed, the repeater fires its own action at once, again 500 ms later and
// then every 66 ms, until the button is released. Its action events carry
// the repeater as their source and are fired only once a command is set.

#include <cstdint>

#include "platform/core/ActionListener.h"
#include "platform/core/TimerTask.h"
#include "screen/compo/ComponentRef.h"
#include "toolkit/widgets/AbstractButton.h"

namespace lumo::zaf {

class ButtonRepeater : public core::TimerTask, public core::ChangeListener {
public:
    static constexpr std::uint32_t kFirstDelayMs = 500;
    static constexpr std::uint32_t kRepeatMs = 66;

    ButtonRepeater() = default;
    ~ButtonRepeater() override;

    // Holds a counted reference to the watched button; null watches nothing.
    void setButton(AbstractButton* button);
    AbstractButton* getButton() const { return button_.get(); }
    void addActionListener(core::ActionListener* listener);
    void setActionCommand(std::int32_t v1, std::int32_t v2, std::int32_t v3);

    void run() override { fire(); }
    void stateChanged(const core::ChangeEvent& event) override;

private:
    void fire();

    imagecompo::ComponentRef<AbstractButton> button_;
    core::ActionListenerVector listeners_;
    core::ActionEvent command_{};
    bool hasCommand_ = false;
};

}  // namespace lumo::zaf
