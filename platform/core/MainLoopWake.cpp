/*
 * Keeps the platform's wake function in an atomic pointer that any thread may call through.
 */
#include "platform/core/MainLoopWake.h"

#include <atomic>

#include "platform/core/WaitableEvent.h"

namespace lumo::core {
namespace {
std::atomic<WakeFunction> g_wake{nullptr};
}

void setMainLoopWakeFunction(WakeFunction wake) { g_wake.store(wake, std::memory_order_release); }

void wakeMainLoop() {
    if (WakeFunction wake = g_wake.load(std::memory_order_acquire)) wake();
}

void WaitableEvent::set() {
    signalled_.store(true, std::memory_order_release);
    // The flag is stored first, so a loop woken here finds the event set.
    wakeMainLoop();
}

}  // namespace lumo::core
