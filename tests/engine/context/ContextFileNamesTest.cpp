// Save-file names and the rotating quick saves.

#include <gtest/gtest.h>

#include "tests/engine/context/ContextTestManager.h"
#include "platform/util/IntToWString.h"

namespace {

using velmarin::test::ContextTestManager;
using velmarin::test::wide;

// One parameter row: a slot number and the file name expected after the context directory.
struct SlotCase {
    std::int32_t slot;
    const char16_t* name;
};

class SlotNameTest : public ::testing::TestWithParam<SlotCase> {};

// Slot numbers are padded with zeros to three characters, and the sign counts as one of them. So 7
// gives "slot007" and -5 gives "slot-05", while -100 and 1000 already fill three or more
// characters and are written whole.
TEST_P(SlotNameTest, NumbersHaveAtLeastThreeCharacters) {
    tov::ContextManager manager;
    manager.setContextDirectory(u"/saves/");
    EXPECT_EQ(manager.makeSlotFilePath(GetParam().slot), std::u16string(u"/saves/") + GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Slots, SlotNameTest,
                         ::testing::Values(SlotCase{0, u"slot000.sdt"}, SlotCase{7, u"slot007.sdt"},
                                           SlotCase{-5, u"slot-05.sdt"}, SlotCase{-100, u"slot-100.sdt"},
                                           SlotCase{1000, u"slot1000.sdt"}));

// With a count of 10 the index is always written. With a count of 1 or 0 and index 0 it is
// dropped, giving "quick.sdt", yet index 3 with a count of 1 is still written.
TEST(ContextFileNamesTest, NumberedNamesLeaveOutTheIndexOfASingleFile) {
    using tov::ContextManager;
    EXPECT_EQ(ContextManager::makeNumberedFileName(u"quick", 10, 0, u".sdt"), u"quick0.sdt");
    EXPECT_EQ(ContextManager::makeNumberedFileName(u"quick", 10, 9, u".sdt"), u"quick9.sdt");
    EXPECT_EQ(ContextManager::makeNumberedFileName(u"quick", 1, 0, u".sdt"), u"quick.sdt");
    EXPECT_EQ(ContextManager::makeNumberedFileName(u"quick", 0, 0, u".sdt"), u"quick.sdt");
    EXPECT_EQ(ContextManager::makeNumberedFileName(u"quick", 1, 3, u".sdt"), u"quick3.sdt");
}

// The width counts the sign, and pad characters go between the sign and the digits, so -5 at width
// 3 is "-05". A width of 0 pads nothing, and INT64_MIN still prints in full.
TEST(IntToWStringTest, PadsAfterTheSign) {
    using lumo::util::intToWString;
    EXPECT_EQ(intToWString(7, 3, u'0'), u"007");
    EXPECT_EQ(intToWString(-5, 3, u'0'), u"-05");
    EXPECT_EQ(intToWString(-100, 3, u'0'), u"-100");
    EXPECT_EQ(intToWString(12, 0, u' '), u"12");
    EXPECT_EQ(intToWString(3, 4, u' '), u"   3");
    EXPECT_EQ(intToWString(INT64_MIN, 0, u'0'), u"-9223372036854775808");
}

class QuickSaveTest : public ::testing::Test, public ContextTestManager {
protected:
    // Quick save `index` dated `seconds`.
    void saveQuick(std::int32_t index, std::int64_t seconds) {
        // The fixture's date summarizer now yields `seconds`, the date that the rotation and the
        // listing compare.
        date.setItem(std::make_shared<tov::ContextSummaryDate>(lumo::util::TimeStamp{seconds}));
        ASSERT_TRUE(manager.saveCurrentGame(manager.makeQuickSaveFilePath(index)));
    }
};

// Indices 0 to 3 are dated 100 to 103, so index 4, the first without a file, is next. Overwriting
// quick1 with three bytes removes its readable date, and the lower index 1 then wins over 4.
TEST_F(QuickSaveTest, TheFirstFileWithoutADateIsNext) {
    for (std::int32_t i = 0; i < 4; ++i) saveQuick(i, 100 + i);
    EXPECT_EQ(manager.nextQuickSaveFilePath(), manager.makeQuickSaveFilePath(4));
    // A file without a readable date counts as missing.
    velmarin::test::writeAll(file("quick1.sdt"), {1, 2, 3});
    EXPECT_EQ(manager.nextQuickSaveFilePath(), manager.makeQuickSaveFilePath(1));
}

TEST_F(QuickSaveTest, WithEveryFileDatedTheOldestIsNextTheLowestIndexOnTies) {
    // The oldest date, 20, belongs to indices 3, 4 and 9, and the lowest of these, 3, is next.
    // Once 3 is redated to 100, the tie at 20 leaves 4 as next.
    const std::int64_t dates[10] = {50, 40, 30, 20, 20, 60, 70, 80, 90, 20};
    for (std::int32_t i = 0; i < 10; ++i) saveQuick(i, dates[i]);
    EXPECT_EQ(manager.nextQuickSaveFilePath(), manager.makeQuickSaveFilePath(3));
    saveQuick(3, 100);
    EXPECT_EQ(manager.nextQuickSaveFilePath(), manager.makeQuickSaveFilePath(4));
}

TEST_F(QuickSaveTest, ASingleFileIsAlwaysNext) {
    manager.setQuickCount(1);
    EXPECT_EQ(manager.nextQuickSaveFilePath(), wide(file("quick.sdt")));
}

// The dated saves are index 2 at 30, index 5 at 20, and indices 0 and 3 at 10. Newest first gives
// 2, 5, then 3 before 0 because the higher index wins the tie. Index 6 (one byte) and index 7 (no
// date) are not listed.
TEST_F(QuickSaveTest, TheListIsNewestFirstTheHigherIndexFirstOnTies) {
    saveQuick(0, 10);
    saveQuick(2, 30);
    saveQuick(3, 10);
    saveQuick(5, 20);
    velmarin::test::writeAll(file("quick6.sdt"), {0});
    // A summary without a date is left out.
    {
        // This second manager has no date summarizer, so file 7 reads but carries no date item.
        tov::ContextManager undated;
        undated.setFileTitle(velmarin::test::kTestContextTitle);
        undated.addGameHolder(&first);
        ASSERT_TRUE(undated.saveCurrentGame(manager.makeQuickSaveFilePath(7)));
    }
    const auto saves = manager.listQuickSaves();
    std::vector<std::u16string> paths;
    for (const auto& save : saves) paths.push_back(save.path);
    EXPECT_EQ(paths, (std::vector<std::u16string>{manager.makeQuickSaveFilePath(2), manager.makeQuickSaveFilePath(5),
                                                  manager.makeQuickSaveFilePath(3), manager.makeQuickSaveFilePath(0)}));
    for (const auto& save : saves) EXPECT_NE(save.summary->find("date"), nullptr);
}

}  // namespace
