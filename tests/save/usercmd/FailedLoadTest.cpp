// A save the player chose that does not load, from the load window and from
// the quick load: a file refused as it is read leaves the game as it was and
// says only that it failed; a restore that failed part way starts the game
// over and says so.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "tests/save/usercmd/SaveLoadCommandsFixture.h"
#include "tests/support/ByteWriter.h"

namespace {

using velmarin::test::pump;

enum class LoadDamage { kCutBy100Bytes, kHistoryPositionAtTheLimit, kHolderRefusesItsRecord };
enum class LoadWay { kLoadWindow, kQuickLoad };

class FailedLoadTest : public savetest::SaveLoadCommandsFixture,
                       public ::testing::WithParamInterface<std::tuple<LoadDamage, LoadWay>> {
protected:
    static constexpr std::int32_t kSlot = 4;

    std::u16string savePath(LoadWay way) const {
        return way == LoadWay::kLoadWindow ? manager_->makeSlotFilePath(kSlot) : manager_->makeQuickSaveFilePath(0);
    }
    // A save whose body is long enough that the cut falls inside it, the
    // summary left whole; then spoilt.
    void writeDamagedSave(const std::u16string& path, LoadDamage damage) {
        value_.value = 42;
        value_.padding = 200;
        writeSaveAt(path, kBaseDate, u"Damaged", u"", 0xFF406080u, {});
        value_.padding = 0;
        const std::string file = lumo::text::encodeFileName(path);
        std::vector<std::uint8_t> bytes = velmarin::test::readAll(file);
        switch (damage) {
            case LoadDamage::kCutBy100Bytes:
                bytes.resize(bytes.size() - 100);
                break;
            case LoadDamage::kHistoryPositionAtTheLimit: {
                // In place of the end tag: a history of no entries numbered up
                // to the largest position, then the end tag.
                const std::vector<std::uint8_t> end = velmarin::test::ByteWriter().tag("EOGC").take();
                ASSERT_TRUE(std::equal(end.begin(), end.end(), bytes.end() - 4));
                bytes.resize(bytes.size() - 4);
                velmarin::test::ByteWriter tail;
                tail.tag("GCQI").i32(INT32_MAX).u32(0).tag("EOGC");
                bytes.insert(bytes.end(), tail.data().begin(), tail.data().end());
                break;
            }
            case LoadDamage::kHolderRefusesItsRecord:
                value_.loadFault = velmarin::test::ValueHolder::Fault::ReturnFalse;
                break;
        }
        velmarin::test::writeAll(file, bytes);
    }
    // The player chooses the save and confirms it, then answers the message.
    void loadAsThePlayer(LoadWay way) {
        if (way == LoadWay::kLoadWindow) {
            ASSERT_TRUE(start(*load_));
            clickOn(load_->getWindow()->getSlotButton(kSlot));
        } else {
            ASSERT_TRUE(start(*quickLoad_));
        }
        press(VK_RETURN);
        pump();
        ASSERT_NE(boxes_->live(), nullptr);
        boxes_->live()->answer(tov::MessageBoxBase::kResultOk);
        pump();
        if (way == LoadWay::kLoadWindow) {
            // The window stays open for another choice.
            ASSERT_NE(load_->getWindow(), nullptr);
            EXPECT_TRUE(load_->getWindow()->isClosable());
            press(VK_ESCAPE);
        }
    }
};

TEST_P(FailedLoadTest, OnlyARestoreThatBeganStartsTheGameOver) {
    const auto [damage, way] = GetParam();
    const bool startsOver = damage == LoadDamage::kHolderRefusesItsRecord;
    writeDamagedSave(savePath(way), damage);
    // The game in play, with its rewind history.
    value_.value = 5;
    ASSERT_TRUE(manager_->recordHistoryPoint());
    const std::int32_t position = manager_->getHistoryPosition();
    const tov::ContextBlock latest = manager_->latestHistoryEntry();
    const int resets = value_.resets;

    loadAsThePlayer(way);
    ASSERT_EQ(boxes_->shown.size(), 1u);
    EXPECT_EQ(boxes_->shown[0].flags, tov::MessageBoxBase::kOk);
    if (startsOver) {
        EXPECT_EQ(boxes_->shown[0].text, u"Failed to load game.\nThe program will restart.");
        EXPECT_GT(value_.resets, resets);
        EXPECT_EQ(value_.value, 0) << "reset";
    } else {
        EXPECT_EQ(boxes_->shown[0].text, u"Failed to load game.");
        EXPECT_EQ(value_.resets, resets);
        EXPECT_EQ(value_.value, 5);
        EXPECT_EQ(manager_->getHistoryPosition(), position);
        EXPECT_EQ(manager_->latestHistoryEntry(), latest);
    }
    expectRunsEnded(1);
}

std::string failedLoadCaseName(const ::testing::TestParamInfo<std::tuple<LoadDamage, LoadWay>>& info) {
    static const char* const damages[] = {"CutBy100Bytes", "HistoryPositionAtTheLimit", "HolderRefusesItsRecord"};
    static const char* const ways[] = {"FromTheLoadWindow", "ByQuickLoad"};
    return std::string(damages[static_cast<int>(std::get<0>(info.param))]) +
           ways[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(DamagesAndWays, FailedLoadTest,
                         ::testing::Combine(::testing::Values(LoadDamage::kCutBy100Bytes,
                                                              LoadDamage::kHistoryPositionAtTheLimit,
                                                              LoadDamage::kHolderRefusesItsRecord),
                                            ::testing::Values(LoadWay::kLoadWindow, LoadWay::kQuickLoad)),
                         failedLoadCaseName);

}  // namespace
