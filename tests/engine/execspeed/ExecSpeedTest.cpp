/*
 * Tests tov::ExecSpeed on the SpeedWorld fixture, which provides speed, the read marks, the event
 * counters and the text helpers. They check how fast-forward starts and stops in each mode and
 * which wait it uses. They also check which texts get marked read and which state and mode events
 * stay queued until pump delivers them. The last tests cover the record that save and load
 * exchange, and what reset keeps.
 */
#include <gtest/gtest.h>

#include "engine/execspeed/ExecSpeed.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/engine/execspeed/ExecSpeedTestSupport.h"
#include "tests/support/ByteWriter.h"

namespace execspeedtest {
namespace {

using tov::ExecSpeed;
using velmarin::test::ByteWriter;
using Bytes = std::vector<std::uint8_t>;

class ExecSpeedTest : public testing::Test, protected SpeedWorld {
protected:
    // Returns the record exactly as save writes it, as raw bytes.
    Bytes save() {
        lumo::io::ByteArrayOutputStream out;
        speed.save(out);
        return readmarkstest::bytesOf(out);
    }
    // Also requires that load consume the record to its last byte.
    void load(const Bytes& record) {
        lumo::io::MemoryInputStream in(record.data(), record.data() + record.size());
        EXPECT_TRUE(speed.load(in));
        EXPECT_EQ(in.remaining(), 0u);
    }
};

TEST_F(ExecSpeedTest, StartKeepsItsWaitWithinBoundsAndTheSettingDecidesOtherwise) {
    speed.setFastForwardWait(300);
    enterReadText();
    const struct {
        std::int32_t wait;
        std::int32_t override;
        std::int32_t effective;
    } cases[] = {{20000, 10000, 10000}, {-5, 0, 0}, {-1, -1, 300}, {10000, 10000, 10000}, {0, 0, 0}, {7, 7, 7}};
    for (const auto& c : cases) {
        speed.stop();
        speed.start(c.wait);
        EXPECT_EQ(speed.getMode(), ExecSpeed::kOn);
        EXPECT_EQ(speed.getWaitOverride(), c.override) << c.wait;
        EXPECT_EQ(speed.getEffectiveWait(), c.effective) << c.wait;
    }
    speed.start(5);  // already running: nothing changes
    EXPECT_EQ(speed.getWaitOverride(), 7);

    speed.stop();
    speed.startFastest();
    EXPECT_EQ(speed.getEffectiveWait(), 0);  // even at the slowest setting
}

TEST_F(ExecSpeedTest, MovingBetweenRunningModesSendsNoModeEvent) {
    speed.setAutomatic(true);
    enterReadText();
    ASSERT_EQ(speed.getMode(), ExecSpeed::kAutomatic);
    settle();
    speed.start(40);
    EXPECT_EQ(speed.getMode(), ExecSpeed::kOn);
    speed.startForced();
    EXPECT_EQ(speed.getMode(), ExecSpeed::kForced);
    // Forced runs at the fast-forward setting, whatever wait the earlier start was given.
    EXPECT_EQ(speed.getEffectiveWait(), speed.getFastForwardWait());
    speed.startFastest();  // not from forced
    EXPECT_EQ(speed.getMode(), ExecSpeed::kForced);
    pump();
    EXPECT_EQ(events.modeEvents, 0);
    speed.stop();
    // The second stop finds nothing running, so the count below is 1, not 2.
    speed.stop();
    pump();
    EXPECT_EQ(events.modeEvents, 1);
}

TEST_F(ExecSpeedTest, LeavingATextMarksItReadAndStateEventsFollowTheReadState) {
    enterUnreadText();  // id 50
    settle();
    EXPECT_FALSE(speed.isCurrentTextRead());
    // Leaving text 50 for 51 is what marks 50 read.
    speed.setCurrentTextId(51);
    EXPECT_TRUE(marks.isRead(50));
    EXPECT_FALSE(speed.isCurrentTextRead());
    speed.setCurrentTextId(50);  // read now
    EXPECT_TRUE(speed.isCurrentTextRead());
    speed.setCurrentTextId(-1);
    speed.setCurrentTextId(100);  // beyond the marks: never read, nothing marked
    speed.setCurrentTextId(101);
    EXPECT_FALSE(marks.isRead(100));
    pump();
    EXPECT_EQ(events.stateEvents, 2);  // unread -> read -> none
    EXPECT_EQ(events.modeEvents, 0);
    EXPECT_EQ(events.lastSource, &speed);
    EXPECT_EQ(events.lastKind, tov::ExecSpeedEvent::kStateChanged);
}

TEST_F(ExecSpeedTest, SettingsAndPermissionSendStateEventsOnlyWhenTheyChange) {
    settle();
    // Of these five calls only three change a value; the repeats queue nothing, so three events
    // arrive after pump.
    speed.setAlways(true);
    speed.setAlways(true);
    speed.setAutomatic(true);
    speed.setAllowed(false);
    speed.setAllowed(false);
    EXPECT_TRUE(speed.isAlways());
    EXPECT_TRUE(speed.isAutomatic());
    EXPECT_FALSE(speed.isAllowed());
    EXPECT_EQ(events.stateEvents, 0);  // queued, not told yet
    pump();
    EXPECT_EQ(events.stateEvents, 3);
    EXPECT_EQ(events.modeEvents, 0);
}

TEST_F(ExecSpeedTest, TheRecordIsThePermissionAndATextReference) {
    const struct {
        bool allowed;
        std::int32_t id;
        Bytes record;
    } cases[] = {
        {true, 55, ByteWriter().u8(1).u32(1).utf16(u"A").i32(55).take()},
        {false, 70, ByteWriter().u8(0).u32(0).i32(70).take()},
        {true, -1, ByteWriter().u8(1).u32(0).i32(-1).take()},
    };
    // Each record is a flag byte for the permission, then a u32 count with that many UTF-16 units
    // of zone name, then the text id. A round trip through load must save the same bytes again.
    for (const auto& c : cases) {
        speed.setAllowed(c.allowed);
        speed.setCurrentTextId(c.id);
        const Bytes saved = save();
        EXPECT_EQ(saved, c.record) << c.id;
        // Flipping the permission and moving the text before loading shows that load sets both.
        speed.setAllowed(!c.allowed);
        speed.setCurrentTextId(3);
        load(saved);
        EXPECT_EQ(speed.isAllowed(), c.allowed);
        EXPECT_EQ(speed.getCurrentTextId(), c.id);
        EXPECT_EQ(save(), saved);
    }
    // A zone that is gone, or an id beyond the marks, loads as no text.
    for (const Bytes& record :
         {ByteWriter().u8(2).u32(1).utf16(u"B").i32(0).take(), ByteWriter().u8(2).u32(0).i32(100).take()}) {
        // A flag byte of 2 still loads as allowed.
        load(record);
        EXPECT_TRUE(speed.isAllowed());
        EXPECT_EQ(speed.getCurrentTextId(), -1);
    }
}

TEST_F(ExecSpeedTest, FastForwardNeverSurvivesALoadAndTheLoadedTextIsMarkedWhenLeft) {
    speed.setAlways(true);
    speed.setCurrentTextId(80);
    speed.start(-1);
    settle();

    load(ByteWriter().u8(1).u32(0).i32(70).take());
    EXPECT_EQ(speed.getMode(), ExecSpeed::kOff);
    pump();
    EXPECT_EQ(events.modeEvents, 2);  // the stop, then the load's own
    EXPECT_EQ(events.stateEvents, 1);
    EXPECT_FALSE(marks.isRead(80));  // the text left by loading is not marked
    EXPECT_FALSE(speed.isCurrentTextRead());
    // The loaded text 70 is marked only once it is left.
    speed.setCurrentTextId(71);
    EXPECT_TRUE(marks.isRead(70));
}

TEST_F(ExecSpeedTest, ATruncatedRecordThrowsAndChangesNothing) {
    speed.setCurrentTextId(55);
    const Bytes saved = save();
    speed.setCurrentTextId(10);
    speed.start(-1);
    speed.setAllowed(true);
    // Every prefix shorter than the record, from empty upward, must throw and leave the mode and
    // text as they were.
    for (std::size_t n = 0; n < saved.size(); ++n) {
        lumo::io::MemoryInputStream in(saved.data(), saved.data() + n);
        EXPECT_THROW(speed.load(in), lumo::io::IOFormatException) << n;
        EXPECT_EQ(speed.getMode(), ExecSpeed::kOn);
        EXPECT_EQ(speed.getCurrentTextId(), 10);
    }
}

TEST_F(ExecSpeedTest, ResetStopsAndForgetsTheTextAndThePermission) {
    speed.setCurrentTextId(10);
    speed.start(-1);
    speed.setAllowed(false);
    speed.setAllowed(true);
    speed.start(-1);
    speed.setAlways(true);
    speed.setFastForwardWait(120);
    settle();
    EXPECT_TRUE(speed.reset());
    EXPECT_EQ(speed.getMode(), ExecSpeed::kOff);
    EXPECT_EQ(speed.getCurrentTextId(), -1);
    EXPECT_TRUE(speed.isAllowed());
    EXPECT_TRUE(speed.isAlways());  // the player's settings stay
    EXPECT_EQ(speed.getFastForwardWait(), 120);
    pump();
    EXPECT_EQ(events.modeEvents, 2);
    EXPECT_EQ(events.stateEvents, 1);
}

}  // namespace
}  // namespace execspeedtest
