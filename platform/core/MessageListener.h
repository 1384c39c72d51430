#pragma once
// The base of every listener interface. Destroying a listener removes the
// messages still queued for it, so a message never reaches a destroyed listener.

namespace lumo::core {

class MessageListener {
public:
    MessageListener() = default;
    MessageListener(const MessageListener&) = default;
    MessageListener& operator=(const MessageListener&) = default;
    virtual ~MessageListener();
};

// The base of objects that receive member-function callbacks through messages.
class MemFunEventListener : public MessageListener {};

}  // namespace lumo::core
