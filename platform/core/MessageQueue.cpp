/*
 * Implements the queue as a locked deque of owned message pointers, created on first use and
 * destroyed at exit through atexit, after which getInstance gives null. dispatchOne pops under the
 * lock but runs and deletes the message outside it, so a handler may post or destroy listeners.
 * Removal for a listener nulls its queued entries, which dispatchOne later pops as no-ops.
 */
#include "platform/core/MessageQueue.h"

#include <atomic>
#include <cstdlib>
#include <vector>

#include "platform/core/MainLoopWake.h"
#include "platform/core/Message.h"
#include "platform/core/MessageListener.h"

namespace lumo::core {
namespace {

// Never freed: a thread that posts while the process exits must still find a
// valid object, which then refuses the message.
MessageQueue* g_queue = nullptr;
std::atomic<bool> g_destroyed{false};
std::once_flag g_once;

}  // namespace

MessageQueue* MessageQueue::getInstance() {
    std::call_once(g_once, [] {
        g_queue = new MessageQueue();
        std::atexit([] { g_queue->destroy(); });
    });
    return g_destroyed ? nullptr : g_queue;
}

void MessageQueue::post(Message* message) {
    {
        std::lock_guard<std::mutex> lock(lock_);
        if (alive_) {
            entries_.push_back(message);
            // Cleared to mark that the queue now owns it, so the branch below wakes the loop
            // instead of deleting it.
            message = nullptr;
        }
    }
    if (message == nullptr) {
        wakeMainLoop();
    } else {
        delete message;  // outside the lock: its destructor may destroy a listener
    }
}

void postMessage(Message* message) {
    if (MessageQueue* queue = MessageQueue::getInstance()) {
        queue->post(message);
    } else {
        delete message;
    }
}

bool MessageQueue::dispatchOne() {
    Message* message;
    {
        std::lock_guard<std::mutex> lock(lock_);
        if (entries_.empty()) return false;
        message = entries_.front();
        entries_.pop_front();
    }
    // A slot nulled by removeMessagesFor: consumed without dispatch, but still reported as work so
    // draining continues.
    if (!message) return true;
    struct Deleter {
        Message* m;
        ~Deleter() { delete m; }
    } guard{message};
    message->dispatch();
    return true;
}

// Both removals unlink under the lock and destroy afterwards: a message's
// destructor may destroy a listener, whose own removal takes the lock again.
void MessageQueue::removeMessagesFor(const MessageListener* listener) {
    std::vector<Message*> removed;
    {
        std::lock_guard<std::mutex> lock(lock_);
        for (Message*& entry : entries_) {
            if (entry && entry->getTarget() == listener) {
                removed.push_back(entry);
                // Nulled in place rather than erased, so size keeps counting the slot until
                // dispatchOne pops it.
                entry = nullptr;
            }
        }
    }
    for (Message* message : removed) delete message;
}

void MessageQueue::destroy() {
    std::deque<Message*> removed;
    {
        std::lock_guard<std::mutex> lock(lock_);
        removed.swap(entries_);
        alive_ = false;
        g_destroyed = true;
    }
    for (Message* message : removed) delete message;
}

std::size_t MessageQueue::size() {
    std::lock_guard<std::mutex> lock(lock_);
    return entries_.size();
}

MessageListener::~MessageListener() {
    if (MessageQueue* queue = MessageQueue::getInstance()) queue->removeMessagesFor(this);
}

MessagePump* MessagePump::getInstance() {
    static MessagePump pump;
    return &pump;
}

std::uint32_t MessagePump::getWaitMs(std::int64_t) {
    MessageQueue* queue = MessageQueue::getInstance();
    // Anything queued, a nulled slot included, gives a wait of 0.
    if (!queue || queue->size() == 0) return kInfiniteWait;
    return 0;
}

bool MessagePump::process() {
    MessageQueue* queue = MessageQueue::getInstance();
    if (queue && queue->isAlive()) {
        // Drains until empty, so messages posted by handlers during this loop are delivered in the
        // same pass. The pump never asks the loop to end.
        while (queue->dispatchOne()) {
        }
    }
    return true;
}

}  // namespace lumo::core
