// Posting and delivering queued messages: the pool path against messages too
// large for the pool, which come from the heap.

#include <benchmark/benchmark.h>

#include "platform/core/ActionListener.h"
#include "platform/core/MessageQueue.h"

namespace {

// Counts every call it gets; the pooled benchmark reaches it only through the listener vector's
// fire call.
class CountingListener : public lumo::core::ActionListener {
public:
    void actionPerformed(const lumo::core::ActionEvent&) override { ++count; }
    long count = 0;
};

// The 200-byte array only adds size; dispatch bumps the target's counter directly, so the work per
// delivery matches the pooled case apart from where the message lives.
class LargeMessage final : public lumo::core::Message {
public:
    explicit LargeMessage(CountingListener* target) : target_(target) {}
    void dispatch() override { ++target_->count; }
    lumo::core::MessageListener* getTarget() const override { return target_; }

private:
    CountingListener* target_;
    char payload_[200] = {};
};

// Each iteration fires 64 action events and then drains them with one process call, so items per
// second counts 64 deliveries per iteration.
void BM_PostAndDeliverPooled(benchmark::State& state) {
    CountingListener listener;
    lumo::core::ActionListenerVector listeners;
    listeners.push_back(&listener);
    auto* pump = lumo::core::MessagePump::getInstance();
    for (auto _ : state) {
        for (int i = 0; i < 64; ++i) listeners.fireActionPerformed(lumo::core::ActionEvent{});
        pump->process();
    }
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_PostAndDeliverPooled);

void BM_PostAndDeliverHeap(benchmark::State& state) {
    CountingListener listener;
    auto* pump = lumo::core::MessagePump::getInstance();
    for (auto _ : state) {
        // Each iteration allocates 64 messages with new, posts them, then drains them with one
        // process call.
        for (int i = 0; i < 64; ++i) lumo::core::postMessage(new LargeMessage(&listener));
        pump->process();
    }
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_PostAndDeliverHeap);

}  // namespace
