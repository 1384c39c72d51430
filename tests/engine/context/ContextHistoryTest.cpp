// The rewind history's numbering, limit, rewinding and jumps back, over the
// test manager's two value holders.
#include <gtest/gtest.h>

#include <memory>

#include "platform/io/ByteArrayOutputStream.h"
#include "tests/engine/context/ContextTestManager.h"
#include "tests/support/LogCapture.h"

namespace velmarin::test {
namespace {

class ContextHistoryTest : public testing::Test, public ContextTestManager {
protected:
    // resetGame (entry 1, value 0), then entries 2 .. count with values
    // 20, 30, ... in the first holder.
    void recordPoints(std::int32_t limit, std::int32_t count) {
        // Each entry stores the first holder's value at the time it was recorded, so the entry
        // number n holds n * 10.
        manager.setHistoryLimit(limit);
        ASSERT_TRUE(manager.resetGame());
        for (std::int32_t n = 2; n <= count; ++n) {
            first.value = n * 10;
            ASSERT_TRUE(manager.recordHistoryPoint());
        }
        // -1 matches no recorded value, so a later restore shows which entry it read.
        first.value = -1;
    }
};

TEST_F(ContextHistoryTest, TheLimitKeepsTheNewestEntriesWithTheirNumbers) {
    recordPoints(4, 5);
    EXPECT_EQ(manager.getHistoryPosition(), 5);
    EXPECT_EQ(manager.getHistory().size(), 4u);
    // Five entries with a limit of 4 drop entry 1. Numbers 2 to 5 stay held at position 5, while
    // -1, 0, 1, 6 and 7 are not held.
    for (std::int32_t n = -1; n <= 7; ++n) EXPECT_EQ(manager.isHistoryPositionHeld(n), n >= 2 && n <= 5) << n;
}

TEST_F(ContextHistoryTest, ANewGameHoldsOnlyEntryOne) {
    recordPoints(4, 1);
    EXPECT_FALSE(manager.isHistoryPositionHeld(0));
    EXPECT_TRUE(manager.isHistoryPositionHeld(1));
}

TEST_F(ContextHistoryTest, RewindingStepsBackAndLaterPointsTakeTheNumbersAgain) {
    recordPoints(4, 5);
    // Rewinding from 5 restores entry 4 (value 40), and the next point reuses number 5 with value
    // 99.
    ASSERT_TRUE(manager.rewind());
    EXPECT_EQ(first.value, 40);
    EXPECT_EQ(manager.getHistoryPosition(), 4);
    first.value = 99;
    ASSERT_TRUE(manager.recordHistoryPoint());
    EXPECT_EQ(manager.getHistoryPosition(), 5);
    EXPECT_TRUE(manager.restoreHistoryPosition(5));
    EXPECT_EQ(first.value, 99);
    // Three steps back reach the oldest entry held; a fourth finds nothing.
    EXPECT_TRUE(manager.rewind());
    EXPECT_TRUE(manager.rewind());
    EXPECT_TRUE(manager.rewind());
    EXPECT_EQ(first.value, 20);
    // Each rewind drops what lay after it, so after reaching entry 2 only that entry remains, and
    // the position stays 2 when nothing older exists.
    EXPECT_FALSE(manager.rewind());
    EXPECT_EQ(manager.getHistoryPosition(), 2);
    EXPECT_EQ(manager.getHistory().size(), 1u);
}

TEST_F(ContextHistoryTest, ARewindPassesOverEntriesThatDoNotRestore) {
    recordPoints(4, 5);
    // Entry 4 cannot be read back: it is replaced by one without bytes.
    manager.restoreHistoryPosition(3);
    first.value = 35;
    // The empty stream becomes entry 4, so the rewind from 5 fails to read it, passes over it and
    // lands on entry 3 (value 30).
    manager.pushHistory(std::make_shared<lumo::io::ByteArrayOutputStream>());
    first.value = 50;
    manager.recordHistoryPoint();
    ASSERT_TRUE(manager.rewind());
    EXPECT_EQ(first.value, 30);
    EXPECT_EQ(manager.getHistoryPosition(), 3);

    first.loadFault = ValueHolder::Fault::ReturnFalse;
    // With every load now failing, no older entry restores; the rewind returns false and leaves
    // one entry.
    EXPECT_FALSE(manager.rewind());
    EXPECT_EQ(manager.getHistory().size(), 1u);
}

TEST_F(ContextHistoryTest, AJumpBackDropsTheLaterEntries) {
    recordPoints(4, 5);
    EXPECT_TRUE(manager.restoreHistoryPosition(5));
    EXPECT_EQ(first.value, 50);
    EXPECT_EQ(manager.getHistory().size(), 4u) << "the newest entry drops nothing";
    // Entry 1 fell to the limit and 6 was never recorded, so both fail and drop nothing. Restoring
    // 3 below drops 4 and 5, leaving 2 and 3.
    EXPECT_FALSE(manager.restoreHistoryPosition(1));
    EXPECT_FALSE(manager.restoreHistoryPosition(6));
    EXPECT_EQ(manager.getHistory().size(), 4u);
    EXPECT_TRUE(manager.restoreHistoryPosition(3));
    EXPECT_EQ(first.value, 30);
    EXPECT_EQ(manager.getHistoryPosition(), 3);
    EXPECT_EQ(manager.getHistory().size(), 2u);
    // A failed restore after the drop is reported.
    first.loadFault = ValueHolder::Fault::IOError;
    // The later entries are dropped before the load is tried, so the position reads 2 even though
    // the restore returned false.
    EXPECT_FALSE(manager.restoreHistoryPosition(2));
    EXPECT_EQ(manager.getHistoryPosition(), 2);
}

TEST_F(ContextHistoryTest, ALargeHistoryIsLoggedOnceAndKept) {
    const auto log = captureLog(u"history", lumo::log::kLevelInformation);
    manager.setHistoryLimit(3);
    ASSERT_TRUE(manager.resetGame());
    // This adds 24 MiB of padding to each entry. Four points at this size produce one log line,
    // and the limit of 3 still alone decides how many entries stay.
    first.padding = 24u << 20;
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(manager.recordHistoryPoint());
    EXPECT_EQ(log->lines.size(), 1u);
    EXPECT_EQ(manager.getHistory().size(), 3u) << "no cap beyond the limit";
    first.padding = 0;
}

}  // namespace
}  // namespace velmarin::test
