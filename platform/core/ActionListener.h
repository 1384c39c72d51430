/*
 * Event structs travel by value; listener interfaces receive them; one message type per interface
 * carries a copy of one event to one listener. A sender keeps its listeners in a listener vector
 * and fires an event, which posts one such message per listener. When dispatched, the message
 * calls its listener unless the copied event is marked consumed. getTarget names that listener as
 * the message's target.
 */
#pragma once
// Action and change listeners, their events and messages, and the listener
// vectors senders hold.

#include <cstdint>
#include <vector>

#include "platform/core/Message.h"
#include "platform/core/MessageListener.h"

namespace lumo::core {

struct ActionEvent {
    // The sender's address, untyped; nothing here reads through it.
    const void* source = nullptr;
    std::int32_t consumed = 0;
    std::int32_t value1 = 0;
    std::int32_t value2 = 0;
    std::int32_t value3 = 0;
};

struct ChangeEvent {
    const void* source = nullptr;
    std::int32_t consumed = 0;
    std::int32_t changed = 0;   // for buttons: the changed state bits, old XOR new
    std::int32_t newValue = 0;
};

class ActionListener : public MessageListener {
public:
    virtual void actionPerformed(const ActionEvent& event) = 0;
};

class ChangeListener : public MessageListener {
public:
    virtual void stateChanged(const ChangeEvent& event) = 0;
};

class ActionEventMessage final : public Message {
public:
    ActionEventMessage(ActionListener* target, const ActionEvent& event) : target_(target), event_(event) {}
    void dispatch() override {
        // The check reads the message's own copy, so a nonzero consumed must already be set when
        // the event is fired; it then drops the call.
        if (event_.consumed == 0) target_->actionPerformed(event_);
    }
    MessageListener* getTarget() const override { return target_; }

private:
    ActionListener* target_;
    // Held by value, so the sender's event may go away once fired.
    ActionEvent event_;
};

class ChangeEventMessage final : public Message {
public:
    ChangeEventMessage(ChangeListener* target, const ChangeEvent& event) : target_(target), event_(event) {}
    void dispatch() override {
        if (event_.consumed == 0) target_->stateChanged(event_);
    }
    MessageListener* getTarget() const override { return target_; }

private:
    ChangeListener* target_;
    ChangeEvent event_;
};

// Posts one message per non-null listener, in vector order.
class ActionListenerVector : public std::vector<ActionListener*> {
public:
    void fireActionPerformed(const ActionEvent& event) const;
};

class ChangeListenerVector : public std::vector<ChangeListener*> {
public:
    void fireStateChanged(const ChangeEvent& event) const;
};

}  // namespace lumo::core
