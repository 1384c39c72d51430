#pragma once
// What engine code sees of a message box: it shows the box, learns of its
// closing through a posted MessageBoxEvent and reads the result then. The
// result is 0 until a button decides it: 1 OK, 2 Yes, 3 No.

#include <cstdint>

#include "platform/core/EventMessage.h"

namespace tov {

struct MessageBoxEvent {
    std::int32_t reserved = 0;
    std::int32_t result = 0;
};

class MessageBoxBase {
public:
    enum Flags : std::int32_t { kOk = 1, kYesNo = 2 };
    enum Result : std::int32_t { kNone = 0, kResultOk = 1, kResultYes = 2, kResultNo = 3 };

    MessageBoxBase() = default;
    MessageBoxBase(const MessageBoxBase&) = delete;
    MessageBoxBase& operator=(const MessageBoxBase&) = delete;
    virtual ~MessageBoxBase() = default;

    virtual void show() = 0;
    // Ignores an invoker without receiver and one equal to a listener
    // already added.
    virtual void addListener(const lumo::core::MemFun1InvokerBase<MessageBoxEvent>& invoker) = 0;
    virtual std::int32_t getResult() = 0;

    // The receiver must be a message listener, so its queued events die with it.
    template <class Receiver>
    void addListener(Receiver* receiver, void (Receiver::*function)(const MessageBoxEvent&)) {
        addListener(lumo::core::MemFun1InvokerImpl<Receiver, MessageBoxEvent>(receiver, function));
    }
};

}  // namespace tov
