#pragma once
// Messages that carry a copy of an event to one listener operation.
//
// TemplateEventMessage names the listener and the interface operation to call;
// TemplateMemFunEventMessage names any member function of a receiver through a
// copyable invoker, for receivers that are not listener interfaces. Both purge
// with their listener: destroying the listener drops them undelivered.

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Message.h"
#include "platform/core/MessageListener.h"
#include "platform/core/MessageQueue.h"

namespace lumo::core {

template <class Listener, class Event>
class TemplateEventMessage final : public Message {
public:
    using Operation = void (Listener::*)(const Event&);

    TemplateEventMessage(Listener* target, Operation operation, const Event& event)
        : target_(target), operation_(operation), event_(event) {}

    void dispatch() override { (target_->*operation_)(event_); }
    MessageListener* getTarget() const override { return target_; }

private:
    Listener* target_;
    Operation operation_;
    Event event_;
};

// Posts (listener->*operation)(event) for delivery by the message pump.
template <class Listener, class Event>
void postEvent(Listener* listener, void (Listener::*operation)(const Event&), const Event& event) {
    postMessage(new TemplateEventMessage<Listener, Event>(listener, operation, event));
}

template <class Event>
class MemFun1InvokerBase {
public:
    virtual ~MemFun1InvokerBase() = default;
    virtual void invoke(const Event& event) const = 0;
    // Same receiver and same member function.
    virtual bool equals(const MemFun1InvokerBase& other) const = 0;
    virtual MessageListener* listener() const = 0;
    // Copies the invoker into storage of at least kMaxSize bytes.
    virtual MemFun1InvokerBase* copyTo(void* storage) const = 0;

    static constexpr std::size_t kMaxSize = 48;
};

template <class Receiver, class Event>
class MemFun1InvokerImpl final : public MemFun1InvokerBase<Event> {
public:
    using Function = void (Receiver::*)(const Event&);

    // The receiver's message-listener base is what purges the messages.
    MemFun1InvokerImpl(Receiver* receiver, Function function)
        : receiver_(receiver), function_(function), listener_(receiver) {}

    void invoke(const Event& event) const override { (receiver_->*function_)(event); }
    bool equals(const MemFun1InvokerBase<Event>& other) const override {
        auto* same = dynamic_cast<const MemFun1InvokerImpl*>(&other);
        return same && same->receiver_ == receiver_ && same->function_ == function_;
    }
    MessageListener* listener() const override { return listener_; }
    MemFun1InvokerBase<Event>* copyTo(void* storage) const override {
        static_assert(sizeof(MemFun1InvokerImpl) <= MemFun1InvokerBase<Event>::kMaxSize);
        return new (storage) MemFun1InvokerImpl(*this);
    }

private:
    Receiver* receiver_;
    Function function_;
    MessageListener* listener_;
};

template <class Event>
class TemplateMemFunEventMessage final : public Message {
public:
    TemplateMemFunEventMessage(const MemFun1InvokerBase<Event>& invoker, const Event& event)
        : invoker_(invoker.copyTo(&storage_)), event_(event) {}
    ~TemplateMemFunEventMessage() override { invoker_->~MemFun1InvokerBase<Event>(); }
    TemplateMemFunEventMessage(const TemplateMemFunEventMessage&) = delete;
    TemplateMemFunEventMessage& operator=(const TemplateMemFunEventMessage&) = delete;

    void dispatch() override { invoker_->invoke(event_); }
    MessageListener* getTarget() const override { return invoker_->listener(); }

private:
    alignas(std::max_align_t) unsigned char storage_[MemFun1InvokerBase<Event>::kMaxSize];
    MemFun1InvokerBase<Event>* invoker_;
    Event event_;
};

template <class Event>
void postEvent(const MemFun1InvokerBase<Event>& invoker, const Event& event) {
    postMessage(new TemplateMemFunEventMessage<Event>(invoker, event));
}

// Copies of invokers, each held once, that an event is posted to.
template <class Event>
class MemFunInvokerVector {
public:
    MemFunInvokerVector() = default;
    MemFunInvokerVector(const MemFunInvokerVector&) = delete;
    MemFunInvokerVector& operator=(const MemFunInvokerVector&) = delete;

    // False, and nothing is kept, for an invoker without receiver or one
    // equal to a kept one.
    bool add(const MemFun1InvokerBase<Event>& invoker) {
        if (!invoker.listener()) return false;
        for (const auto& held : slots_)
            if (held->invoker->equals(invoker)) return false;
        slots_.push_back(std::make_unique<Slot>(invoker));
        return true;
    }
    // Posts the event to every kept invoker, in the order they were added.
    void post(const Event& event) const {
        for (const auto& held : slots_) postEvent(*held->invoker, event);
    }
    std::size_t size() const { return slots_.size(); }
    void clear() { slots_.clear(); }

private:
    struct Slot {
        explicit Slot(const MemFun1InvokerBase<Event>& from) : invoker(from.copyTo(&storage)) {}
        ~Slot() { invoker->~MemFun1InvokerBase<Event>(); }
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;

        alignas(std::max_align_t) unsigned char storage[MemFun1InvokerBase<Event>::kMaxSize];
        MemFun1InvokerBase<Event>* invoker;
    };
    std::vector<std::unique_ptr<Slot>> slots_;
};

}  // namespace lumo::core
