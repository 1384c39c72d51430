/*
 * Tests UserCmd's state rules using two commands: one that stays running (waiting) and one that
 * finishes inside execute (quick). Disable calls nest in a count. Observers hear only changes of
 * the enabled or running state. finish acts only while running. A UserCmdDisabler holds at most
 * one command's disable at a time. The log order shows that start passes the argument before
 * execute and only then reports running, and that finish reports its result before the idle state.
 */
#include <gtest/gtest.h>

#include "engine/usercmd/UserCmdDisabler.h"
#include "tests/engine/usercmd/UserCmdTestSupport.h"

namespace usercmdtest {
namespace {

class UserCmdTest : public testing::Test {
protected:
    Log log;
    StateRecorder recorder{log};
    ScriptedCmd waiting{log, u"Wait"};
    ScriptedCmd quick{log, u"Quick", true};

    void SetUp() override {
        waiting.addStateObserver(&recorder);
        waiting.addStateObserver(&recorder);  // present once
        quick.addStateObserver(&recorder);
    }
};

TEST_F(UserCmdTest, DisablingCountsAndObserversHearOnlyTheEdges) {
    // Two disables need two enables. The second disable and the first enable change no state, so
    // nothing is logged for them.
    waiting.disable();
    waiting.disable();
    waiting.enable();
    EXPECT_FALSE(waiting.isEnabled());
    EXPECT_EQ(log, (Log{"Wait disabled idle"}));
    waiting.enable();
    EXPECT_TRUE(waiting.isEnabled());
    EXPECT_EQ(log, (Log{"Wait disabled idle", "Wait enabled idle"}));
}

TEST_F(UserCmdTest, ARunThatStaysOpenIsToldWhenItStartsAndOnceWhenItEnds) {
    waiting.finish(1);  // not running: nothing
    EXPECT_TRUE(log.empty());

    ASSERT_TRUE(waiting.start(std::u16string(u"path"), &recorder));
    // A second start is refused while the first run is still going.
    EXPECT_FALSE(waiting.start({}));
    EXPECT_TRUE(waiting.isRunning());
    waiting.finish(3);
    // The extra finish is ignored, so only result 3 is logged.
    waiting.finish(4);
    EXPECT_EQ(log, (Log{"Wait argument path", "Wait execute", "Wait enabled running", "Wait finished 3",
                        "Wait enabled idle"}));
    // The starter stays recorded until the next start.
    EXPECT_EQ(waiting.getSender(), &recorder);
    ASSERT_TRUE(waiting.start({}));
    // A start without a sender clears the recorded one to nullptr.
    EXPECT_EQ(waiting.getSender(), nullptr);
}

TEST_F(UserCmdTest, ARunThatFinishesInsideExecuteIsToldOnce) {
    ASSERT_TRUE(quick.start({}, &recorder));
    EXPECT_FALSE(quick.isRunning());
    // No running state is reported, because the run ends before start returns.
    EXPECT_EQ(log, (Log{"Quick argument none", "Quick execute", "Quick finished 7", "Quick enabled idle"}));
}

TEST_F(UserCmdTest, DisablingRefusesNewStartsButDoesNotStopARun) {
    ASSERT_TRUE(waiting.start({}));
    // Disabling during a run leaves it running until finish.
    waiting.disable();
    EXPECT_TRUE(waiting.isRunning());
    waiting.finish(1);
    log.clear();
    EXPECT_FALSE(waiting.start({}));
    // A refused start writes nothing, not even the argument.
    EXPECT_TRUE(log.empty());
    waiting.enable();
    EXPECT_TRUE(waiting.start({}));
}

TEST_F(UserCmdTest, ARemovedObserverHearsNothingMore) {
    waiting.removeStateObserver(&recorder);
    waiting.disable();
    EXPECT_TRUE(log.empty());
}

TEST_F(UserCmdTest, DisablersAddUpAndSettingTheHeldCommandChangesNothing) {
    tov::UserCmdDisabler first, second;
    first.set(&waiting);
    // Setting the command already held adds no second disable.
    first.set(&waiting);
    EXPECT_EQ(waiting.disableCount(), 1);
    second.set(&waiting);
    EXPECT_EQ(waiting.disableCount(), 2);

    first.set(&quick);  // lets go of the first command
    EXPECT_EQ(waiting.disableCount(), 1);
    EXPECT_EQ(quick.disableCount(), 1);
    EXPECT_EQ(first.held(), &quick);
    EXPECT_FALSE(waiting.isEnabled());

    second.release();
    // A second release holds nothing and so changes no count.
    second.release();
    EXPECT_EQ(waiting.disableCount(), 0);
    EXPECT_EQ(second.held(), nullptr);
    first.set(nullptr);
    EXPECT_EQ(quick.disableCount(), 0);
    EXPECT_EQ(first.held(), nullptr);
    // Each command is logged only when its count goes from 0 to 1 and back.
    EXPECT_EQ(log, (Log{"Wait disabled idle", "Quick disabled idle", "Wait enabled idle", "Quick enabled idle"}));
}

}  // namespace
}  // namespace usercmdtest
