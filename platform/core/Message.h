#pragma once
// A queued notification: the sender wraps an event in a message naming its
// target listener and posts it; the message pump delivers it on the main thread
// later in the same pass. Messages of up to 128 bytes come from a fixed pool of
// 128 blocks, so posting ordinary events costs no heap allocation.

#include <cstddef>

namespace lumo::core {

class MessageListener;

class Message {
public:
    virtual ~Message() = default;
    virtual void dispatch() = 0;
    virtual MessageListener* getTarget() const = 0;

    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;
};

// The pool's layout, for tests that observe where messages come from.
struct MessagePool {
    static constexpr std::size_t kBlockCount = 128;
    static constexpr std::size_t kBlockSize = 128;
    static bool contains(const void* p);
    static bool isBlockUsed(std::size_t index);
    static std::size_t cursor();
};

}  // namespace lumo::core
