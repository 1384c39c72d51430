/*
 * Tests the six fast-forward commands and SkipFeed as a UserCmdManager runs them over one
 * ExecSpeed built by SpeedWorld. ModeTable sets the speed's allowed, always and automatic flags
 * and the current text, replays earlier steps, then checks whether one step starts, the mode it
 * leaves and the mode and state events the pump then delivers. Other tests show that a command's
 * enabled flag changes only when the queued event is delivered, that finished runs report result 1
 * to their sender, and that SkipFeed and the starting commands hurry a decoder left waiting inside
 * a command.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/execspeed/UserCmdFastForward.h"
#include "engine/execspeed/UserCmdSkipFeed.h"
#include "engine/usercmd/UserCmdManager.h"
#include "tests/engine/execspeed/ExecSpeedTestSupport.h"
#include "tests/engine/usercmd/UserCmdTestSupport.h"
#include "tests/scenario/DecoderFixture.h"
#include "tests/support/MockCodeCmdExecutor.h"

namespace execspeedtest {
namespace {

using tov::ExecSpeed;

// The seven commands over one execution speed, registered as the game does.
class CommandWorld : public SpeedWorld {
public:
    // The commands are registered in this order, which is the order the flag string in
    // CommandsFollowTheStateThroughTheQueue reads them in.
    explicit CommandWorld(tov::Decoder& decoder) {
        manager.addUserCmd(std::make_shared<tov::UserCmdFastForwardOn>(decoder, speed));
        manager.addUserCmd(std::make_shared<tov::UserCmdFastForwardOnForced>(decoder, speed));
        manager.addUserCmd(std::make_shared<tov::UserCmdFastForwardOnFastest>(decoder, speed));
        // Both off commands are one class and differ only in name and the two trailing arguments;
        // in ModeTable both refuse at mode 0, Off starts after On and OffExclusive starts while
        // automatic runs.
        manager.addUserCmd(std::make_shared<tov::UserCmdFastForwardOff>(speed, u"FastForwardOff", 0, false));
        manager.addUserCmd(std::make_shared<tov::UserCmdFastForwardOff>(speed, u"FastForwardOffExclusive", 1, true));
        manager.addUserCmd(std::make_shared<tov::UserCmdFastForwardToggle>(decoder, speed));
        manager.addUserCmd(std::make_shared<tov::UserCmdSkipFeed>(decoder));
    }
    // The name must be one of the seven registered ones, since the lookup result is used directly.
    bool isEnabled(std::u16string_view name) const { return manager.findUserCmd(name)->isEnabled(); }

    tov::UserCmdManager manager;
};

// The first six steps name commands; the last four act on the world directly, outside the manager.
enum class Step { On, Forced, Fastest, Off, OffExclusive, Toggle, ReadText, UnreadText, Forbid, Allow };

// A null result marks a step that is not a command, which is how take() chooses between running a
// command and acting itself.
const char16_t* commandName(Step step) {
    switch (step) {
        case Step::On:
            return u"FastForwardOn";
        case Step::Forced:
            return u"FastForwardOnForced";
        case Step::Fastest:
            return u"FastForwardOnFastest";
        case Step::Off:
            return u"FastForwardOff";
        case Step::OffExclusive:
            return u"FastForwardOffExclusive";
        case Step::Toggle:
            return u"FastForwardToggle";
        default:
            return nullptr;
    }
}

// True when a command started; events always "start".
bool take(CommandWorld& world, Step step) {
    if (const char16_t* name = commandName(step)) return world.manager.executeUserCmd(name, {});
    switch (step) {
        case Step::ReadText:
            world.enterReadText();
            break;
        case Step::UnreadText:
            world.enterUnreadText();
            break;
        case Step::Forbid:
            world.speed.setAllowed(false);
            break;
        case Step::Allow:
            world.speed.setAllowed(true);
            break;
        default:
            break;
    }
    return true;
}

class UserCmdFastForwardTest : public decodertest::DecoderTest {
protected:
    void SetUp() override {
        DecoderTest::SetUp();
        open({26});
    }
};

// Each row gives the flags and current text, steps taken first, the step under test, whether it
// starts, the mode right after it, and the events the next pump delivers. For example "Off while
// on": On starts on read text, settle drops its events, then Off starts, the mode is 0, and one
// mode event and no state event arrive. In these rows a state event follows each move between read
// and unread text and each change of allowed.
TEST_F(UserCmdFastForwardTest, ModeTable) {
    using S = Step;
    const struct {
        const char* what;
        bool allowed, always, automatic, textRead;
        std::vector<Step> before;
        Step step;
        bool started;
        std::int32_t mode;
        int modeEvents, stateEvents;
    } rows[] = {
        {"On on unread text", true, false, false, false, {}, S::On, false, 0, 0, 0},
        {"On on read text", true, false, false, true, {}, S::On, true, 2, 1, 0},
        {"On through unread text with always", true, true, false, false, {}, S::On, true, 2, 1, 0},
        {"player fast forward reaching unread text", true, false, false, true, {S::On}, S::UnreadText, true, 0, 1, 1},
        {"... with always on", true, true, false, true, {S::On}, S::UnreadText, true, 2, 0, 1},
        {"On while automatic runs", true, false, true, true, {}, S::On, false, 1, 0, 0},
        {"Forced on unread text", true, false, false, false, {}, S::Forced, true, 3, 1, 0},
        {"Forced through unread text", true, false, false, false, {S::Forced}, S::UnreadText, true, 3, 0, 0},
        {"Forced leaving read text", true, false, false, true, {S::Forced}, S::UnreadText, true, 3, 0, 1},
        {"Forced when the scenario forbids it", true, false, false, false, {S::Forced}, S::Forbid, true, 0, 1, 1},
        {"Forced while forbidden", false, false, false, true, {}, S::Forced, false, 0, 0, 0},
        {"Forced while running", true, false, false, true, {S::On}, S::Forced, false, 2, 0, 0},
        {"Fastest on read text", true, false, false, true, {}, S::Fastest, true, 2, 1, 0},
        {"Fastest on unread text", true, false, false, false, {}, S::Fastest, false, 0, 0, 0},
        {"automatic on read text", true, false, true, false, {}, S::ReadText, true, 1, 1, 1},
        {"automatic reaching unread text", true, false, true, false, {S::ReadText}, S::UnreadText, true, 0, 1, 1},
        {"automatic reaching unread text with always", true, true, true, true, {}, S::UnreadText, true, 0, 1, 1},
        {"automatic while forbidden", false, false, true, false, {}, S::ReadText, true, 0, 0, 1},
        {"Off while off", true, false, false, true, {}, S::Off, false, 0, 0, 0},
        {"OffExclusive while off", true, false, false, true, {}, S::OffExclusive, false, 0, 0, 0},
        {"Off while on", true, false, false, true, {S::On}, S::Off, true, 0, 1, 0},
        {"OffExclusive while automatic runs", true, false, true, true, {}, S::OffExclusive, true, 0, 1, 0},
        {"Toggle on read text", true, false, false, true, {}, S::Toggle, true, 2, 1, 0},
        {"Toggle while on", true, false, false, true, {S::Toggle}, S::Toggle, true, 0, 1, 0},
        {"Toggle on unread text", true, false, false, false, {}, S::Toggle, false, 0, 0, 0},
        {"allowing again does not restart", true, false, false, true, {S::On, S::Forbid}, S::Allow, true, 0, 0, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh world per row; SpeedWorld's constructor pumps before adding its listener, so
        // events still queued from the previous row never reach this row's counter.
        CommandWorld world(*decoder_);
        world.speed.setAllowed(row.allowed);
        world.speed.setAlways(row.always);
        world.speed.setAutomatic(row.automatic);
        if (row.textRead) {
            world.enterReadText();
        } else {
            world.enterUnreadText();
        }
        for (Step step : row.before) {
            world.settle();  // commands follow the state before the next step
            ASSERT_TRUE(take(world, step));
        }
        // Drops the events of setup and earlier steps, so the counts below belong to the step
        // under test alone.
        world.settle();
        EXPECT_EQ(take(world, row.step), row.started);
        // The mode is read before the pump: it has already changed, while the events still wait in
        // the queue.
        EXPECT_EQ(world.speed.getMode(), row.mode);
        pump();
        EXPECT_EQ(world.events.modeEvents, row.modeEvents);
        EXPECT_EQ(world.events.stateEvents, row.stateEvents);
    }
}

// Follows each command's enabled flag, in registration order, as the text and allowed change, and
// records the state changes each command reports to an observer.
TEST_F(UserCmdFastForwardTest, CommandsFollowTheStateThroughTheQueue) {
    CommandWorld world(*decoder_);
    usercmdtest::Log log;
    usercmdtest::StateRecorder recorder(log);
    for (const auto& command : world.manager.commands()) command->addStateObserver(&recorder);
    auto enabled = [&] {
        std::string flags;
        for (const auto& command : world.manager.commands()) flags += command->isEnabled() ? '1' : '0';
        return flags;
    };
    // On, Forced, Fastest, Off, OffExclusive, Toggle, SkipFeed.
    EXPECT_EQ(enabled(), "0100001");  // no text yet
    world.enterUnreadText();
    world.settle();
    EXPECT_EQ(enabled(), "0100001");  // "FastForwardOn" stays disabled on unread text
    // A disabled command refuses and reports nothing to its observers.
    EXPECT_FALSE(world.manager.executeUserCmd(u"FastForwardOn", {}));
    EXPECT_TRUE(log.empty());

    world.enterReadText();
    EXPECT_EQ(enabled(), "0100001");  // told only when the event is delivered
    pump();
    // Only On, Fastest and Toggle change, so only they are logged; Forced and SkipFeed were
    // already enabled.
    EXPECT_EQ(enabled(), "1110011");
    EXPECT_EQ(log, (usercmdtest::Log{"FastForwardOn enabled idle", "FastForwardOnFastest enabled idle",
                                     "FastForwardToggle enabled idle"}));
    log.clear();

    EXPECT_TRUE(world.manager.executeUserCmd(u"FastForwardOn", {}));
    EXPECT_FALSE(world.manager.findUserCmd(u"FastForwardOn")->isRunning());  // finished at once
    pump();
    // With fast forward running, the three starting commands turn off and both off commands turn
    // on; Toggle stays enabled.
    EXPECT_EQ(enabled(), "0001111");
    world.speed.setAllowed(false);
    pump();
    EXPECT_EQ(enabled(), "0000001");
    // Detached first because recorder, a local declared after world, goes out of scope ahead of
    // world's commands.
    for (const auto& command : world.manager.commands()) command->removeStateObserver(&recorder);
}

// Settling after each start delivers its events before the next command starts, since
// FastForwardOff only starts once fast forward runs.
TEST_F(UserCmdFastForwardTest, FinishedRunsReportResultOne) {
    CommandWorld world(*decoder_);
    world.enterReadText();
    world.settle();
    usercmdtest::Log log;
    usercmdtest::StateRecorder sender(log);
    for (const char16_t* name : {u"FastForwardOn", u"FastForwardOff", u"SkipFeed"}) {
        EXPECT_TRUE(world.manager.findUserCmd(name)->start({}, &sender));
        world.settle();
    }
    EXPECT_EQ(log, (usercmdtest::Log{"FastForwardOn finished 1", "FastForwardOff finished 1", "SkipFeed finished 1"}));
}

class HurryTest : public decodertest::DecoderTest {
protected:
    // A command (code 9) that waits until it is completed or skipped.
    void SetUp() override {
        // Starts the decoder and drains it until it waits in command 9, which the mock takes and
        // keeps running.
        DecoderTest::SetUp();
        decodertest::Bytes code = {0};
        decodertest::appendCommand(code, 9);
        code.insert(code.end(), {0xFF, 26});
        open(code);
        // The log and outcome are reset because StartingFastForwardHurriesThePendingWait calls
        // SetUp again for each case.
        wait_.log.clear();
        wait_.outcome = velmarin::test::MockCodeCmdExecutor::Outcome::KeepRunning;
        decoder_->addExecutor(&wait_);
        decoder_->start();
        drain();
        ASSERT_EQ(decoder_->runningCode(), 9);
    }

    velmarin::test::MockCodeCmdExecutor wait_{{9}};
};

// SkipFeed makes the mock log a skip right after its execute, and the decoder goes back to
// running; a second SkipFeed still returns true but finds no wait, so the log stays at two
// entries.
TEST_F(HurryTest, SkipFeedEndsAPendingWaitAtOnce) {
    CommandWorld world(*decoder_);
    EXPECT_TRUE(world.manager.executeUserCmd(u"SkipFeed", {}));
    EXPECT_EQ(wait_.log, (std::vector<std::string>{"execute 9", "skip"}));
    EXPECT_EQ(decoder_->state(), tov::Decoder::kRunning);
    EXPECT_TRUE(world.manager.executeUserCmd(u"SkipFeed", {}));  // nothing left to hurry
    EXPECT_EQ(wait_.log.size(), 2u);
}

// Each case calls SetUp again for a decoder waiting in command 9, and a hurry shows as the skip
// entry after "execute 9". FastForwardOff only starts on a running speed, so the speed is started
// first, and Off is then expected to leave the wait alone.
TEST_F(HurryTest, StartingFastForwardHurriesThePendingWait) {
    const struct {
        const char16_t* name;
        bool hurries;
    } cases[] = {{u"FastForwardOn", true},
                 {u"FastForwardOnForced", true},
                 {u"FastForwardOnFastest", true},
                 {u"FastForwardToggle", true},
                 {u"FastForwardOff", false}};
    for (const auto& c : cases) {
        SetUp();
        CommandWorld world(*decoder_);
        world.enterReadText();
        world.settle();
        if (!c.hurries) {
            world.speed.start(-1);
            world.settle();
        }
        EXPECT_TRUE(world.manager.executeUserCmd(c.name, {}));
        EXPECT_EQ(wait_.log.size() == 2, c.hurries) << usercmdtest::nameOf(world.manager.findUserCmd(c.name).get());
    }
}

}  // namespace
}  // namespace execspeedtest
