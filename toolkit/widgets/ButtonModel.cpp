/*
 * Holds a button's state bits and its change and action listener lists. Each setter that alters
 * the bits fires one change event with the mask of changed bits and the new bits. The mask is
 * taken against the bits of the previous event. An action fires when pressed clears while armed,
 * but only once a command has been set.
 */
#include "toolkit/widgets/ButtonModel.h"

#include <algorithm>

namespace lumo::zaf {
namespace {

template <class Vector, class Listener>
void addUnique(Vector& vector, Listener* listener) {
    // Null and duplicates are skipped, so a listener is never called twice for one event.
    if (listener && std::find(vector.begin(), vector.end(), listener) == vector.end()) vector.push_back(listener);
}

}  // namespace

void ButtonModel::addChangeListener(core::ChangeListener* listener) { addUnique(changeListeners_, listener); }

void ButtonModel::addActionListener(core::ActionListener* listener) { addUnique(actionListeners_, listener); }

void ButtonModel::removeChangeListener(core::ChangeListener* listener) {
    auto it = std::find(changeListeners_.begin(), changeListeners_.end(), listener);
    if (it != changeListeners_.end()) changeListeners_.erase(it);
}

void ButtonModel::setActionCommand(std::int32_t v1, std::int32_t v2, std::int32_t v3) {
    command_[0] = v1;
    command_[1] = v2;
    command_[2] = v3;
    hasCommand_ = true;
}

void ButtonModel::setBit(std::int32_t bit, bool on) {
    const std::int32_t bits = on ? (bits_ | bit) : (bits_ & ~bit);
    // A call that alters no bit fires no event.
    if (bits == bits_) return;
    bits_ = bits;
    fireStateChanged();
}

void ButtonModel::setEnabled(bool enabled) {
    if (enabled == isEnabled()) return;
    // Disabling clears four bits in one event. For example, bits 13 (enabled, pressed, rollover)
    // become 0, with changed mask 13.
    bits_ = enabled ? (bits_ | kEnabled) : (bits_ & ~(kEnabled | kArmed | kPressed | kRollover));
    fireStateChanged();
}

void ButtonModel::setPressed(bool pressed) {
    // The pressed bit's event fires before the action, so listeners see the release first.
    if (!isEnabled() || pressed == isPressed()) return;
    setBit(kPressed, pressed);
    if (!pressed && isArmed()) fireActionPerformed();
}

void ButtonModel::setSelected(bool selected) { setBit(kSelected, selected); }

int ButtonModel::getLookState() const {
    // Disabled wins, then selected, then pressed; the pressed looks are the hovered ones.
    if (!isEnabled()) return kLookDisabled;
    const bool hover = isRollover() || isFocused();
    if (isSelected()) {
        if (isPressed()) return kLookSelectedPressedHovered;
        return hover ? kLookSelectedHovered : kLookSelected;
    }
    if (isPressed()) return kLookPressedHovered;
    return hover ? kLookHovered : kLookNormal;
}

void ButtonModel::fireStateChanged() {
    // For example, previous bits 1 and current bits 5 give a changed mask of 4; previousBits_ is
    // updated after the listeners have been called.
    changeListeners_.fireStateChanged(core::ChangeEvent{source_, 0, bits_ ^ previousBits_, bits_});
    previousBits_ = bits_;
}

void ButtonModel::fireActionPerformed() {
    // Without a command the release fires no action.
    if (!hasCommand_) return;
    actionListeners_.fireActionPerformed(core::ActionEvent{source_, 0, command_[0], command_[1], command_[2]});
}

}  // namespace lumo::zaf
