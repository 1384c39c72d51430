#pragma once
// A manual-reset event that another thread sets to get the main loop's
// attention. Setting it wakes a sleeping loop; the owner resets it when it has
// consumed what set it.

#include <atomic>

namespace lumo::core {

class WaitableEvent {
public:
    void set();
    void reset() { signalled_.store(false, std::memory_order_release); }
    bool isSet() const { return signalled_.load(std::memory_order_acquire); }

private:
    std::atomic<bool> signalled_{false};
};

}  // namespace lumo::core
