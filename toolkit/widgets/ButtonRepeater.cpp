/*
 * Turns a held button into repeated actions: it listens to the watched button's model, fires once
 * on the press and then runs as a fixed-delay timer task until the press ends. setButton moves the
 * listener registration and cancels any running repeat, and the destructor does both, so no model
 * event or timer tick reaches a repeater that is gone.
 */
#include "toolkit/widgets/ButtonRepeater.h"

#include <algorithm>

namespace lumo::zaf {

ButtonRepeater::~ButtonRepeater() {
    if (button_) button_->getModel().removeChangeListener(this);
    cancel(this);
}

void ButtonRepeater::setButton(AbstractButton* button) {
    if (button_) button_->getModel().removeChangeListener(this);
    button_ = imagecompo::ComponentRef<AbstractButton>(button);
    if (button_) button_->getModel().addChangeListener(this);
    cancel(this);
}

void ButtonRepeater::addActionListener(core::ActionListener* listener) {
    // Null and duplicate listeners are ignored, so each listener gets one call per fire.
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void ButtonRepeater::setActionCommand(std::int32_t v1, std::int32_t v2, std::int32_t v3) {
    command_ = core::ActionEvent{this, 0, v1, v2, v3};
    hasCommand_ = true;
}

void ButtonRepeater::fire() {
    if (hasCommand_) listeners_.fireActionPerformed(command_);
}

void ButtonRepeater::stateChanged(const core::ChangeEvent& event) {
    if (!button_ || event.source != button_.get()) return;
    const std::int32_t held = ButtonModel::kArmed | ButtonModel::kPressed;
    // Pressed must also be among the changed bits: the pointer leaving and returning while held
    // changes only the armed bit, so it does not restart the repeat.
    if ((event.newValue & held) == held && (event.changed & ButtonModel::kPressed)) {
        fire();
        scheduleWithFixedDelay(this, kFirstDelayMs, kRepeatMs);
    } else if (!(event.newValue & ButtonModel::kPressed)) {
        cancel(this);
    }
}

}  // namespace lumo::zaf
