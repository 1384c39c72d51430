#pragma once
// The process-wide queue of messages and its pump, the third time-driven
// participant of the main loop. Any thread may post; delivery, removal and the
// pump run on the main thread.

#include <cstdint>
#include <deque>
#include <mutex>

#include "platform/core/MainLoop.h"

namespace lumo::core {

class Message;
class MessageListener;

class MessageQueue {
public:
    // Null once the queue has been destroyed at exit.
    static MessageQueue* getInstance();

    // Appends the message and wakes the main loop. Ownership passes to the queue.
    void post(Message* message);
    // Delivers the front message; false when the queue is empty. An exception
    // from the handler destroys the message and passes on.
    bool dispatchOne();
    // Destroys, undelivered, every queued message for the listener.
    void removeMessagesFor(const MessageListener* listener);
    // The exit action: drops every message undelivered; getInstance is null afterwards.
    void destroy();

    bool isAlive() const { return alive_; }
    std::size_t size();

private:
    MessageQueue() = default;

    bool alive_ = true;
    std::deque<Message*> entries_;
    std::mutex lock_;
};

// Posts a message when the queue still exists; otherwise destroys it.
void postMessage(Message* message);

class MessagePump final : public MainLoopTimeWaitObject {
public:
    static MessagePump* getInstance();

    std::uint32_t getWaitMs(std::int64_t nowNs) override;
    bool process() override;
};

}  // namespace lumo::core
