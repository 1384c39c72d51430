#pragma once
// The state of a button: the bits enabled, armed, pressed, rollover,
// selected and focused. Every change of them is queued to the change
// listeners as one event (what changed, the new bits); a release while armed
// queues an action event, but only once the owner has given a command.

#include <cstdint>

#include "platform/core/ActionListener.h"

namespace lumo::zaf {

class ButtonModel {
public:
    enum Bit : std::int32_t {
        kEnabled = 1, kArmed = 2, kPressed = 4, kRollover = 8, kSelected = 16, kFocused = 32
    };
    enum Look : int {
        kLookNormal, kLookHovered, kLookPressedHovered, kLookSelected, kLookSelectedHovered,
        kLookSelectedPressedHovered, kLookDisabled, kLookCount
    };

    ButtonModel() = default;
    ButtonModel(const ButtonModel&) = delete;
    ButtonModel& operator=(const ButtonModel&) = delete;

    // Both ignore null and a listener already present.
    void addChangeListener(core::ChangeListener* listener);
    void addActionListener(core::ActionListener* listener);
    void removeChangeListener(core::ChangeListener* listener);

    void setActionCommand(std::int32_t v1, std::int32_t v2, std::int32_t v3);
    bool hasActionCommand() const { return hasCommand_; }
    // The source written into the events; the model itself until set.
    void setEventSource(const void* source) { source_ = source; }
    const void* getEventSource() const { return source_; }

    // Disabling also clears armed, pressed and rollover, in the same event.
    void setEnabled(bool enabled);
    // Ignored while disabled; a release while armed fires the action.
    void setPressed(bool pressed);
    void setSelected(bool selected);
    void setArmed(bool armed) { setBit(kArmed, armed); }
    void setRollover(bool rollover) { setBit(kRollover, rollover); }
    void setFocused(bool focused) { setBit(kFocused, focused); }

    bool isEnabled() const { return bits_ & kEnabled; }
    bool isArmed() const { return bits_ & kArmed; }
    bool isPressed() const { return bits_ & kPressed; }
    bool isRollover() const { return bits_ & kRollover; }
    bool isSelected() const { return bits_ & kSelected; }
    bool isFocused() const { return bits_ & kFocused; }

    std::int32_t getStateBits() const { return bits_; }
    int getLookState() const;

    void fireStateChanged();
    void fireActionPerformed();

private:
    void setBit(std::int32_t bit, bool on);

    core::ChangeListenerVector changeListeners_;
    core::ActionListenerVector actionListeners_;
    std::int32_t command_[3] = {0, 0, 0};
    bool hasCommand_ = false;
    std::int32_t bits_ = kEnabled;
    std::int32_t previousBits_ = kEnabled;
    const void* source_ = this;
};

}  // namespace lumo::zaf
