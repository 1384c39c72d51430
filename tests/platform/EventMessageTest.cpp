/*
 * Checks that posted events wait in the process-wide MessageQueue until it is pumped, and then
 * reach the named member function of their listener with a copy of the event. TemplateEventMessage
 * calls through a listener interface, and TemplateMemFunEventMessage calls through a
 * MemFun1InvokerImpl. Both are expected to be allocated from MessagePool. Messages for a listener
 * destroyed before the pump are expected to be dropped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/EventMessage.h"
#include "platform/core/Message.h"
#include "platform/core/MessageQueue.h"

using namespace lumo::core;

namespace {

struct NumberEvent {
    int value = 0;
    std::string label;
};

class NumberListener : public MessageListener {
public:
    virtual void numberArrived(const NumberEvent& event) = 0;
    virtual void numberLeft(const NumberEvent& event) = 0;
};

class RecordingNumberListener final : public NumberListener {
public:
    void numberArrived(const NumberEvent& event) override { log.push_back("arrived " + event.label); }
    void numberLeft(const NumberEvent& event) override { log.push_back("left " + event.label); }
    std::vector<std::string> log;
};

class Receiver final : public MemFunEventListener {
public:
    void first(const NumberEvent& event) { log.push_back(event.value); }
    void second(const NumberEvent& event) { log.push_back(-event.value); }
    std::vector<int> log;
};

// Dispatches until dispatchOne reports nothing left. Each test drains first because the queue is
// shared, and a message left by an earlier test could otherwise reach one of this test's
// listeners.
void drain() {
    while (MessageQueue::getInstance()->dispatchOne()) {
    }
}

TEST(EventMessageTest, DeliversACopyToTheNamedOperationOnlyWhenPumped) {
    drain();
    RecordingNumberListener listener;
    NumberEvent event{1, "one"};
    postEvent<NumberListener, NumberEvent>(&listener, &NumberListener::numberArrived, event);
    // The event is changed after posting, yet the delivery still reads "one", because the message
    // holds its own copy.
    event.label = "changed after posting";
    postEvent<NumberListener, NumberEvent>(&listener, &NumberListener::numberLeft, NumberEvent{2, "two"});
    // Nothing runs at post time; delivery waits for the pump and follows posting order.
    EXPECT_TRUE(listener.log.empty());
    drain();
    EXPECT_EQ(listener.log, (std::vector<std::string>{"arrived one", "left two"}));
}

TEST(EventMessageTest, OrdinaryEventsComeFromThePool) {
    drain();
    RecordingNumberListener listener;
    auto* message = new TemplateEventMessage<NumberListener, NumberEvent>(
        &listener, &NumberListener::numberArrived, NumberEvent{});
    // The message is made with a plain new and released with a plain delete, yet its storage is
    // expected to lie in MessagePool.
    EXPECT_TRUE(MessagePool::contains(message));
    delete message;

    Receiver receiver;
    auto* memFun = new TemplateMemFunEventMessage<NumberEvent>(
        MemFun1InvokerImpl<Receiver, NumberEvent>(&receiver, &Receiver::first), NumberEvent{});
    EXPECT_TRUE(MessagePool::contains(memFun));
    delete memFun;
}

TEST(EventMessageTest, DestroyedListenerHearsNothing) {
    drain();
    RecordingNumberListener survivor;
    {
        RecordingNumberListener doomed;
        postEvent<NumberListener, NumberEvent>(&doomed, &NumberListener::numberArrived, NumberEvent{1, "x"});
        postEvent<NumberListener, NumberEvent>(&survivor, &NumberListener::numberArrived, NumberEvent{2, "y"});
        Receiver receiver;
        // This postEvent overload takes an invoker in place of a listener and member function.
        postEvent(MemFun1InvokerImpl<Receiver, NumberEvent>(&receiver, &Receiver::first), NumberEvent{3, "z"});
    }
    // A delivery to either destroyed object would be a use after free (the sanitizer build sees it).
    drain();
    EXPECT_EQ(survivor.log, (std::vector<std::string>{"arrived y"}));
}

TEST(EventMessageTest, InvokersCallTheirMemberFunctionAndCompareByReceiverAndFunction) {
    drain();
    Receiver a;
    Receiver b;
    MemFun1InvokerImpl<Receiver, NumberEvent> aFirst(&a, &Receiver::first);
    MemFun1InvokerImpl<Receiver, NumberEvent> aFirstAgain(&a, &Receiver::first);
    MemFun1InvokerImpl<Receiver, NumberEvent> aSecond(&a, &Receiver::second);
    MemFun1InvokerImpl<Receiver, NumberEvent> bFirst(&b, &Receiver::first);
    // Invokers are equal only when both the receiver and the member function match.
    EXPECT_TRUE(aFirst.equals(aFirstAgain));
    EXPECT_FALSE(aFirst.equals(aSecond));
    EXPECT_FALSE(aFirst.equals(bFirst));
    EXPECT_EQ(aFirst.listener(), static_cast<MessageListener*>(&a));

    postEvent(aFirst, NumberEvent{5, ""});
    postEvent(aSecond, NumberEvent{6, ""});
    postEvent(bFirst, NumberEvent{7, ""});
    drain();
    // second records the negated value, so a's log holds 5 then -6, and b gets only its own 7.
    EXPECT_EQ(a.log, (std::vector<int>{5, -6}));
    EXPECT_EQ(b.log, (std::vector<int>{7}));
}

}  // namespace
