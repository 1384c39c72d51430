/*
 * Tests the message machinery behind ActionListenerVector. fireActionPerformed queues messages in
 * MessageQueue, and MessagePump's process delivers them to listeners. MessagePool hands out
 * fixed-size blocks to messages small enough to fit. Every test first drains the queue, so
 * messages left by an earlier test neither reach its listeners nor take up its pool. The last two
 * tests run in child processes because they destroy messages whose destruction destroys listeners
 * that still have messages queued.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <unistd.h>
#include <vector>

#include "platform/core/ActionListener.h"
#include "platform/core/Message.h"
#include "platform/core/MessageQueue.h"

using namespace lumo::core;

namespace {

// Records each delivered event's value1, in its own list and optionally in a log shared by several
// listeners, before running the onAction hook, so a hook that throws still leaves the value
// recorded.
class RecordingListener : public ActionListener {
public:
    explicit RecordingListener(std::vector<int>* log = nullptr) : log_(log) {}
    void actionPerformed(const ActionEvent& e) override {
        received.push_back(e.value1);
        if (log_) log_->push_back(e.value1);
        if (onAction) onAction(e);
    }
    std::vector<int> received;
    // Optional hook that tests use to post further events or to throw during delivery.
    std::function<void(const ActionEvent&)> onAction;

private:
    std::vector<int>* log_;
};

// A message with no target and an empty dispatch, used only to see where new places it.
struct SizedMessage : Message {
    void dispatch() override {}
    MessageListener* getTarget() const override { return nullptr; }
};
template <std::size_t N>
struct Padded : SizedMessage {
    // Pads the object to N bytes, so Padded<128> and Padded<136> fall on either side of the
    // largest size the pool accepts.
    char pad[N - sizeof(SizedMessage)];
};

ActionEvent event(int v) {
    ActionEvent e;
    e.value1 = v;
    return e;
}

// Delivers everything queued, leaving the queue empty for the next step.
void drain() { MessagePump::getInstance()->process(); }

TEST(MessagePoolTest, SizesAtTheBoundary) {
    drain();
    // Since 128 bytes fit and 136 do not, the pool's limit lies from 128 up to 135 bytes.
    auto* fits = new Padded<128>();
    auto* tooLarge = new Padded<136>();
    EXPECT_TRUE(MessagePool::contains(fits));
    EXPECT_FALSE(MessagePool::contains(tooLarge));
    delete fits;
    delete tooLarge;
}

TEST(MessagePoolTest, FullPoolFallsBackToTheHeapUntilTheCursorBlockIsFree) {
    drain();
    std::vector<std::unique_ptr<SizedMessage>> pooled;
    // Fills every block of the pool; each allocation must land in it.
    for (std::size_t i = 0; i < MessagePool::kBlockCount; ++i) {
        pooled.emplace_back(new SizedMessage());
        ASSERT_TRUE(MessagePool::contains(pooled.back().get())) << i;
    }
    // After kBlockCount allocations the cursor has come back to where filling began, so it also
    // names the first block handed out.
    const std::size_t cursor = MessagePool::cursor();
    std::unique_ptr<SizedMessage> heap(new SizedMessage());
    EXPECT_FALSE(MessagePool::contains(heap.get()));
    heap.reset();  // releasing a heap message touches no used bit
    // Every block is still marked used after the heap message is freed.
    for (std::size_t i = 0; i < MessagePool::kBlockCount; ++i) EXPECT_TRUE(MessagePool::isBlockUsed(i));

    // Freeing a block other than the one at the cursor does not help.
    const std::size_t other = (cursor + 5) % MessagePool::kBlockCount;
    std::size_t otherIndex = 0, cursorIndex = 0;
    for (std::size_t i = 0; i < pooled.size(); ++i) {
        // Blocks were handed out in cursor order starting from the cursor.
        const std::size_t block = (cursor + i) % MessagePool::kBlockCount;
        if (block == other) otherIndex = i;
        if (block == cursor) cursorIndex = i;
    }
    // Frees the block five places after the cursor; as this test expects, the next allocation
    // still goes to the heap because the pool looks only at the block under its cursor.
    pooled[otherIndex].reset();
    std::unique_ptr<SizedMessage> stillHeap(new SizedMessage());
    EXPECT_FALSE(MessagePool::contains(stillHeap.get()));
    // Freeing the block at the cursor lets the next small message return to the pool.
    pooled[cursorIndex].reset();
    std::unique_ptr<SizedMessage> back(new SizedMessage());
    EXPECT_TRUE(MessagePool::contains(back.get()));
}

TEST(MessageQueueTest, DestroyedListenerReceivesNothingAndOthersKeepOrder) {
    drain();
    std::vector<int> log;
    RecordingListener first(&log), third(&log);
    auto doomed = std::make_unique<RecordingListener>(&log);
    ActionListenerVector listeners;
    listeners.push_back(&first);
    listeners.push_back(doomed.get());
    // A null entry in the vector is skipped rather than delivered to.
    listeners.push_back(nullptr);
    listeners.push_back(&third);
    for (int i = 1; i <= 3; ++i) listeners.fireActionPerformed(event(i));
    // The doomed listener is destroyed while its three messages are still queued.
    doomed.reset();
    drain();
    // Each event reaches first and then third, in the order fired, and nothing reaches the
    // destroyed listener.
    EXPECT_EQ(log, (std::vector<int>{1, 1, 2, 2, 3, 3}));
}

TEST(MessageQueueTest, MessagePostedByAHandlerIsDeliveredInTheSamePass) {
    drain();
    RecordingListener a, b;
    ActionListenerVector toB;
    toB.push_back(&b);
    // Handling event 1 queues a message for b while process is running.
    a.onAction = [&](const ActionEvent& e) {
        if (e.value1 == 1) toB.fireActionPerformed(event(99));
    };
    ActionListenerVector toA;
    toA.push_back(&a);
    toA.fireActionPerformed(event(1));
    toA.fireActionPerformed(event(2));
    // A single call to process delivers both of a's events and the 99 that a posted.
    MessagePump::getInstance()->process();
    EXPECT_EQ(a.received, (std::vector<int>{1, 2}));
    EXPECT_EQ(b.received, (std::vector<int>{99}));
}

TEST(MessageQueueTest, ConsumedEventIsNotDelivered) {
    drain();
    RecordingListener a;
    ActionListenerVector v;
    v.push_back(&a);
    ActionEvent e = event(7);
    // A consumed event is neither delivered nor left in the queue.
    e.consumed = 1;
    v.fireActionPerformed(e);
    drain();
    EXPECT_TRUE(a.received.empty());
    EXPECT_EQ(MessageQueue::getInstance()->size(), 0u);
}

TEST(MessageQueueTest, PumpWaitIsUnlimitedOnlyWhenEmpty) {
    drain();
    auto* pump = MessagePump::getInstance();
    // With nothing queued, the pump asks to wait without limit.
    EXPECT_EQ(pump->getWaitMs(0), kInfiniteWait);
    RecordingListener a;
    ActionListenerVector v;
    v.push_back(&a);
    v.fireActionPerformed(event(1));
    // One pending message makes the wait 0; drain then empties the queue for later tests.
    EXPECT_EQ(pump->getWaitMs(0), 0u);
    drain();
}

TEST(MessageQueueTest, HandlerExceptionDestroysTheMessageAndKeepsTheRest) {
    drain();
    RecordingListener a;
    a.onAction = [](const ActionEvent& e) {
        // Throws after RecordingListener has already recorded value 1.
        if (e.value1 == 1) throw std::runtime_error("handler failed");
    };
    ActionListenerVector v;
    v.push_back(&a);
    v.fireActionPerformed(event(1));
    v.fireActionPerformed(event(2));
    // The exception leaves process before event 2 is delivered.
    EXPECT_THROW(MessagePump::getInstance()->process(), std::runtime_error);
    // The message that threw is gone; only event 2 is still queued.
    EXPECT_EQ(MessageQueue::getInstance()->size(), 1u);
    drain();
    // Value 1 was recorded before the throw, and value 2 on the second pass.
    EXPECT_EQ(a.received, (std::vector<int>{1, 2}));
}

// A message whose destruction destroys a listener, as a message that owns
// the object it reports on may.
struct OwningMessage : Message {
    // Returned by getTarget, so the message counts as addressed to this listener.
    MessageListener* target;
    // Destroyed together with the message, which destroys that listener too.
    std::unique_ptr<RecordingListener> owned;
    OwningMessage(MessageListener* t, std::unique_ptr<RecordingListener> o) : target(t), owned(std::move(o)) {}
    void dispatch() override {}
    MessageListener* getTarget() const override { return target; }
};

// Queues, for a listener that will be destroyed, a message owning a second
// listener that has messages of its own queued.
std::unique_ptr<RecordingListener> queueNestedOwners(RecordingListener& bystander) {
    // owner is the target of the owning message; owned gets two ordinary messages, one queued on
    // each side of it.
    auto owner = std::make_unique<RecordingListener>();
    auto owned = std::make_unique<RecordingListener>();
    ActionListenerVector toOwned;
    toOwned.push_back(owned.get());
    toOwned.push_back(&bystander);
    toOwned.fireActionPerformed(event(1));
    // The queue now holds, in order: event 1 for owned and bystander, the owning message, and
    // event 2 for owned and bystander.
    postMessage(new OwningMessage(owner.get(), std::move(owned)));
    toOwned.fireActionPerformed(event(2));
    return owner;
}

// Destroying owner removes its owning message, which destroys owned while removal is under way.
// owned's queued messages must be dropped, and the bystander must still get 1 and 2. std::_Exit
// ends the child without running destructors, and any other exit code, or the alarm's signal,
// fails the test.
TEST(MessageQueueTest, RemovedMessageMayDestroyAListenerWithQueuedMessages) {
    drain();
    // Run where a lock taken twice cannot hang the suite: the child is killed
    // by the alarm instead.
    EXPECT_EXIT(
        {
            alarm(10);
            RecordingListener bystander;
            auto owner = queueNestedOwners(bystander);
            owner.reset();
            drain();
            std::_Exit(bystander.received == std::vector<int>{1, 2} ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Destroying the whole queue discards every message, including those of the listener destroyed
// along the way. getInstance then returns null, and the bystander has received nothing.
TEST(MessageQueueTest, DestroyingTheQueueMayDestroyListenersWithQueuedMessages) {
    drain();
    EXPECT_EXIT(
        {
            alarm(10);
            RecordingListener bystander;
            auto owner = queueNestedOwners(bystander);
            MessageQueue::getInstance()->destroy();
            const bool gone = MessageQueue::getInstance() == nullptr;
            std::_Exit(gone && bystander.received.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
