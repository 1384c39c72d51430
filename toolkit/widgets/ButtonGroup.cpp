/*
 * Tracks a selected and a rollover index into its member list, updating them from members' change
 * events and shifting them on inserts and removals. Every change of an index goes through
 * setSelectedIndex or setRolloverIndex, which report it to the group's listeners. Selecting a
 * member goes through its model. The member's event then reaches stateChanged, which deselects the
 * previous member and records the new index.
 */
#include "toolkit/widgets/ButtonGroup.h"

#include <algorithm>

namespace lumo::zaf {

ButtonGroup::~ButtonGroup() {
    // Stops listening to every remaining member, since members may outlive the group.
    for (const auto& button : buttons_) button->getModel().removeChangeListener(this);
}

void ButtonGroup::addChangeListener(core::ChangeListener* listener) {
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void ButtonGroup::report(std::int32_t id, std::int32_t index) {
    // The what field carries the event id and the value field carries the index.
    listeners_.fireStateChanged(core::ChangeEvent{source_ ? source_ : this, 0, id, index});
}

void ButtonGroup::setSelectedIndex(std::int32_t index) {
    // Setting the same index again reports nothing.
    if (index == selected_) return;
    selected_ = index;
    report(selectionEventId_, index);
}

void ButtonGroup::setRolloverIndex(std::int32_t index) {
    if (index == rollover_) return;
    rollover_ = index;
    // The rollover index is always stored but reported only when asked for.
    if (rolloverReported_) report(rolloverEventId_, index);
}

void ButtonGroup::insertButton(std::size_t index, AbstractButton* button) {
    if (!button) return;
    index = std::min(index, buttons_.size());
    const auto at = static_cast<std::int32_t>(index);
    // Indexes at or after the insert point move up by one. For example, a selection at 2 with an
    // insert at 1 becomes 3 and is reported.
    if (selected_ >= 0 && selected_ >= at) setSelectedIndex(selected_ + 1);
    if (rollover_ >= 0 && rollover_ >= at) setRolloverIndex(rollover_ + 1);
    buttons_.insert(buttons_.begin() + static_cast<std::ptrdiff_t>(index), imagecompo::ComponentRef(button));
    // A button inserted twice is listened to once, since the model ignores a listener that is
    // already present.
    button->getModel().addChangeListener(this);
}

void ButtonGroup::removeButton(std::size_t index) {
    if (index >= buttons_.size()) return;
    // A copy of the reference keeps the button alive until its listener is removed below.
    const imagecompo::ComponentRef<AbstractButton> removed = buttons_[index];
    buttons_.erase(buttons_.begin() + static_cast<std::ptrdiff_t>(index));
    // The listener stays while the same button still holds another slot.
    if (std::none_of(buttons_.begin(), buttons_.end(), [&](const auto& b) { return b.get() == removed.get(); }))
        removed->getModel().removeChangeListener(this);
    const auto at = static_cast<std::int32_t>(index);
    // For example, with the selection at 3, removing index 1 moves it to 2, and removing index 3
    // clears it to -1.
    if (selected_ == at) setSelectedIndex(-1);
    else if (selected_ > at) setSelectedIndex(selected_ - 1);
    if (rollover_ == at) setRolloverIndex(-1);
    else if (rollover_ > at) setRolloverIndex(rollover_ - 1);
}

void ButtonGroup::removeAllButtons() {
    for (const auto& button : buttons_) button->getModel().removeChangeListener(this);
    buttons_.clear();
    // Only the selection is reported cleared here.
    if (selected_ >= 0) setSelectedIndex(-1);
}

void ButtonGroup::selectIndex(std::int32_t index) {
    // Out-of-range indexes and the current selection are ignored; selected_ changes only when the
    // member's event arrives.
    if (index < 0 || static_cast<std::size_t>(index) >= buttons_.size() || index == selected_) return;
    ButtonModel& model = buttons_[static_cast<std::size_t>(index)]->getModel();
    if (!model.isSelected()) model.setSelected(true);
}

void ButtonGroup::clearSelection() {
    // The index is cleared first, so the deselect events that follow only turn a bit off, and
    // stateChanged ignores those.
    if (selected_ >= 0) setSelectedIndex(-1);
    for (const auto& button : buttons_)
        if (button->getModel().isSelected()) button->getModel().setSelected(false);
}

void ButtonGroup::stateChanged(const core::ChangeEvent& event) {
    // Events from non-members are ignored; members are matched by the source pointer each button
    // sets to itself.
    const auto found = std::find_if(buttons_.begin(), buttons_.end(),
                                    [&](const auto& button) { return button.get() == event.source; });
    if (found == buttons_.end()) return;
    const auto index = static_cast<std::int32_t>(found - buttons_.begin());
    // A bit counts only when it is in the changed mask and set in the new bits. For example,
    // changed 16 with new value 17 means selected was turned on.
    const auto turnedOn = [&](std::int32_t bit) { return (event.changed & bit) && (event.newValue & bit); };
    if (turnedOn(ButtonModel::kSelected) && index != selected_) {
        // Deselecting the old member raises its own event, which turns the bit off and is
        // therefore ignored.
        if (selected_ >= 0) buttons_[static_cast<std::size_t>(selected_)]->getModel().setSelected(false);
        setSelectedIndex(index);
    }
    if (turnedOn(ButtonModel::kRollover)) setRolloverIndex(index);
    // A member gaining focus also moves the rollover index to it.
    if (turnedOn(ButtonModel::kFocused)) setRolloverIndex(index);
}

}  // namespace lumo::zaf
