// The record "EvMg" saved with every game: round trips through the context
// manager with the variables and the decoder, a waiting loop that comes back
// paused or dispatching, and the game that cannot be saved because a
// handler's kind is not registered.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/context/ContextManager.h"
#include "platform/io/MemoryInputStream.h"
#include "platform/text/Utf8.h"
#include "tests/events/manager/EventWorld.h"
#include "tests/support/EventManagerRecordBuilder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace velmarin::test {
namespace {

using tov::EventManager;

constexpr std::int32_t kRecordKey = 7;
constexpr const char* kUnregisteredKind = "FAKE_C_EVENT";

// Copies the block's bytes into a vector; a null block gives an empty vector, so a failed capture
// compares as empty instead of being dereferenced.
std::vector<std::uint8_t> bytesOf(const tov::ContextBlock& block) {
    return block ? std::vector<std::uint8_t>(block->data(), block->data() + block->size())
                 : std::vector<std::uint8_t>{};
}

// Reads the whole file as raw bytes. A file that cannot be opened reads as an empty vector, which
// is why the save test asserts the first save produced a non-empty file.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A world whose game holders are those the events depend on, in the game's
// order: the variables, the decoder, then the event manager.
struct SavedWorld {
    explicit SavedWorld(const std::vector<std::uint8_t>& code) : world(code) {
        contexts.addGameHolder(&world.variables->gameContext());
        contexts.addGameHolder(world.decoder.get());
        contexts.addGameHolder(world.events.get());
    }
    EventWorld world;
    tov::ContextManager contexts;
};

class EventManagerRecordTest : public ::testing::Test {
protected:
    // Lays out the scenario code. The bind command ties event parameter 0 to n and parameter 1 to
    // d, leaving parameter 2 unbound. The loop command and the end unit follow. The two handlers'
    // code is appended after the end, so it runs only when a handler jumps to its recorded
    // position.
    EventManagerRecordTest() {
        code_.command(tov::EventManagerCmdExecutor::kBindParameters)
            .operand(0, gameVariableRef(kVarN))
            .operand(0, gameVariableRef(kVarD))
            .end();
        code_.command(tov::EventManagerCmdExecutor::kEventLoop).end().unit(26);
        // Handler A appends digit 1 to m and handler B appends digit 2. Their code positions are
        // kept for the FakeHandlers built in fill and for the records.
        handlerA_ = addHandlerCode(code_, 1);
        handlerB_ = addHandlerCode(code_, 2);
    }

    // A loop paused with the game, two handlers of two kinds and three events queued.
    void fill(EventWorld& w) {
        // Starting drains the decoder until the loop command waits. Pausing afterwards is what
        // makes the state kPaused and keeps the posted events queued rather than dispatched.
        w.start();
        w.pauseGame();
        // A takes the first allocated id, kFirstHandlerId, with 3 runs, so the next id becomes
        // kFirstHandlerId + 1. B gets the explicit id 40 and a run count of 0.
        w.events->addHandler(w.events->allocateHandlerId(),
                             std::make_shared<FakeHandler>(kFakeEventA, kRecordKey, handlerA_, 3));
        w.events->addHandler(40, std::make_shared<FakeHandler>(kFakeEventB, kRecordKey, handlerB_, 0));
        // The queue, in order: a B event with parameter 0 = 21 and parameter 5 = -6, an event with
        // key 8 that no handler takes, and an A event with parameter 0 = 22.
        w.post(kRecordKey, {21, 0, 0, 0, 0, -6}, kFakeEventB);
        w.post(kRecordKey + 1, {1, 2, 3, 4, 5, 6});
        w.post(kRecordKey, {22});
        ASSERT_EQ(w.events->state(), EventManager::kPaused);
        ASSERT_EQ(w.events->queue().size(), 3u);
    }

    CodeStream code_;
    std::int32_t handlerA_ = 0;
    std::int32_t handlerB_ = 0;
};

// Capturing, restoring into a fresh world and capturing again must give identical bytes. The
// checks after that show the handler order, the next id and the parameter bindings survive the
// trip.
TEST_F(EventManagerRecordTest, ARoundTripWritesTheSameBytes) {
    SavedWorld saved(code_.bytes);
    fill(saved.world);
    const tov::ContextBlock first = saved.contexts.captureGameContext();
    ASSERT_NE(first, nullptr);

    SavedWorld loaded(code_.bytes);
    loaded.world.start();  // a game runs when another is loaded
    loaded.world.pauseGame();
    ASSERT_TRUE(loaded.contexts.restoreGameContext(first));
    EXPECT_EQ(bytesOf(loaded.contexts.captureGameContext()), bytesOf(first));
    const EventManager& events = *loaded.world.events;
    EXPECT_EQ(events.nextHandlerId(), EventManager::kFirstHandlerId + 1);
    ASSERT_EQ(events.handlers().size(), 2u);
    // Handlers keep their saved order: A first, then B with id 40.
    EXPECT_EQ(events.handlers()[1].id, 40);
    // Parameter 1 is bound to d by the bind command; parameter 2 was never bound.
    EXPECT_FALSE(events.parameterVariable(1).isNull());
    EXPECT_TRUE(events.parameterVariable(2).isNull());
}

// The restored decoder is kExecutingPaused, meaning the loop command is still executing. Resuming
// lets it dispatch the whole queue.
TEST_F(EventManagerRecordTest, ALoopSavedWaitingComesBackPausedWithItsQueueInAPausedGame) {
    SavedWorld saved(code_.bytes);
    fill(saved.world);
    const tov::ContextBlock block = saved.contexts.captureGameContext();

    SavedWorld loaded(code_.bytes);
    loaded.world.start();  // a game runs when another is loaded
    loaded.world.pauseGame();
    ASSERT_TRUE(loaded.contexts.restoreGameContext(block));
    EventWorld& w = loaded.world;
    EXPECT_EQ(w.events->state(), EventManager::kPaused);
    EXPECT_EQ(w.events->queue().size(), 3u);
    EXPECT_EQ(w.decoder->state(), tov::Decoder::kExecutingPaused);
    w.resumeGame();
    w.drain();
    // B takes the first event (parameter 0 into n), the second finds no
    // handler, A takes the third.
    EXPECT_EQ(w.intVariable(kVarM), 21);
    EXPECT_EQ(w.intVariable(kVarN), 22);
    EXPECT_EQ(w.events->state(), EventManager::kWaiting);
}

// Restoring into a game that is not paused dispatches at once. B's event is taken immediately, so
// n is 21 and two events are left. Draining then runs A, giving m = 21.
TEST_F(EventManagerRecordTest, ALoopSavedWaitingDispatchesWhenLoadedIntoARunningGame) {
    SavedWorld saved(code_.bytes);
    fill(saved.world);
    const tov::ContextBlock block = saved.contexts.captureGameContext();

    SavedWorld loaded(code_.bytes);
    loaded.world.start();
    ASSERT_TRUE(loaded.contexts.restoreGameContext(block));
    EventWorld& w = loaded.world;
    EXPECT_EQ(w.events->state(), EventManager::kRunning);
    EXPECT_EQ(w.intVariable(kVarN), 21);
    EXPECT_EQ(w.events->queue().size(), 2u);
    w.drain();
    EXPECT_EQ(w.intVariable(kVarM), 21);
}

// A hand-built record with one handler, two queued events and a stopped state. Every byte is
// consumed, yet the events are dropped. The handler, the header's next id 77 and the stop request
// are kept, and type A is told of no state.
TEST_F(EventManagerRecordTest, AStoppedStateDropsTheQueuedEventsOfTheRecord) {
    EventWorld w(code_.bytes);
    const std::vector<std::uint8_t> record = EventManagerRecordBuilder()
                                                 .header(0, true, 77)
                                                 .count(1)
                                                 .fakeHandler(3, kFakeEventA, handlerA_, 0, kRecordKey)
                                                 .count(2)
                                                 .fakeEvent(kFakeEventA, kRecordKey)
                                                 .fakeEvent(kFakeEventB, kRecordKey)
                                                 .nullParameters()
                                                 .bytes();
    lumo::io::MemoryInputStream in(record.data(), record.data() + record.size());
    ASSERT_TRUE(w.events->load(in));
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(w.events->state(), EventManager::kStopped);
    EXPECT_TRUE(w.events->queue().empty());
    EXPECT_EQ(w.events->handlers().size(), 1u);
    EXPECT_EQ(w.events->nextHandlerId(), 77);
    EXPECT_TRUE(w.events->isStopRequested());
    EXPECT_TRUE(w.typeA->statesSeen.empty());
}

TEST_F(EventManagerRecordTest, WhatASourcePostsWhileTheRecordIsReadWaitsForTheLoopCommand) {
    EventWorld w(code_.bytes);
    // The fake type A holds an event that it posts while the record is being read.
    w.typeA->held = std::make_shared<FakeEvent>(kFakeEventA, kRecordKey);
    // The record has a waiting state, one handler and no queued events. The single event found in
    // the queue afterwards is therefore the one type A posted.
    const std::vector<std::uint8_t> record = EventManagerRecordBuilder()
                                                 .header(1, false, EventManager::kFirstHandlerId)
                                                 .count(1)
                                                 .fakeHandler(3, kFakeEventA, handlerA_, 0, kRecordKey)
                                                 .count(0)
                                                 .nullParameters()
                                                 .bytes();
    lumo::io::MemoryInputStream in(record.data(), record.data() + record.size());
    ASSERT_TRUE(w.events->load(in));
    EXPECT_EQ(w.events->state(), EventManager::kWaiting);
    EXPECT_EQ(w.events->queue().size(), 1u);
    // The code reader never moved, so no code ran during the load; the posted event waits for the
    // loop command instead of being dispatched.
    EXPECT_EQ(w.decoder->codeReader().position(), 0);
}

TEST(EventManagerSaveTest, AGameWithAHandlerOfAnUnregisteredKindIsNotSavedAndTheOldSaveStays) {
    // Error lines are captured so the test can count one line per refused capture.
    const auto captured = captureLog(u"EventManagerSaveTest", lumo::log::kLevelError);
    CodeStream code;
    code.command(tov::EventManagerCmdExecutor::kEventLoop).end().unit(26);
    SavedWorld saved(code.bytes);
    TempDir folder;
    // The directory ends with "/" so that the slot file path for slot 1 lands inside the temporary
    // folder as slot001.sdt.
    saved.contexts.setContextDirectory(lumo::text::decodeFileName(folder.path() + "/"));
    const std::u16string path = saved.contexts.makeSlotFilePath(1);
    const std::string file = folder.file("slot001.sdt");
    EventWorld& w = saved.world;
    w.start();
    // A first handler of the registered kind A, id 1, at code position 0, so the first save and
    // the history point succeed.
    w.addHandler(1, kRecordKey, 0);
    ASSERT_TRUE(saved.contexts.saveCurrentGame(path));
    ASSERT_TRUE(saved.contexts.recordHistoryPoint());
    const std::vector<std::uint8_t> before = fileBytes(file);
    ASSERT_FALSE(before.empty());
    const std::int32_t historyPosition = saved.contexts.getHistoryPosition();
    // Cleared so that only the lines written by the refused saves are counted.
    captured->lines.clear();

    // Once a handler of the unregistered kind exists, the save, the file and the history are all
    // left as they were.
    w.addHandler(2, kRecordKey, 0, 0, kUnregisteredKind);
    EXPECT_FALSE(saved.contexts.saveCurrentGame(path));
    EXPECT_EQ(fileBytes(file), before);
    EXPECT_FALSE(saved.contexts.recordHistoryPoint());
    EXPECT_EQ(saved.contexts.getHistoryPosition(), historyPosition);
    EXPECT_EQ(captured->lines.size(), 2u);  // one line for each of the two captures

    // A queued event of such a kind is refused the same way.
    w.events->removeHandlerById(2);
    // Pausing keeps the posted event in the queue, so the next capture meets an event of the
    // unregistered kind rather than a handler of it.
    w.pauseGame();
    w.post(kRecordKey, {}, kUnregisteredKind);
    captured->lines.clear();
    EXPECT_FALSE(saved.contexts.saveCurrentGame(path));
    EXPECT_EQ(captured->lines.size(), 1u);
    EXPECT_EQ(fileBytes(file), before);
}

}  // namespace
}  // namespace velmarin::test
