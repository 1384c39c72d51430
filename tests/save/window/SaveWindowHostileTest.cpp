// Damaged slot files in the load window: each shows as an empty slot, or
// shows and then loads or fails with the error box, and nothing crashes.

#include <random>

#include <gtest/gtest.h>

#include "tests/save/window/SaveWindowFixture.h"
#include "tests/support/ByteMutator.h"

namespace {

using velmarin::test::pump;
using pwlsys::SaveWindow;

class SaveWindowHostileTest : public savetest::SaveWindowFixture {};

TEST_F(SaveWindowHostileTest, MutatedSlotFilesShowEmptyOrLoadOrFailCleanly) {
    writeSave(0, kBaseDate, u"Chapter One", u"a comment", 0xFF4080C0u, {u"voices"});
    const auto good = velmarin::test::readAll(slotFile(0));
    const std::u16string path = manager_->makeSlotFilePath(0);
    std::mt19937 rng(2024);
    int empty = 0, loaded = 0, failed = 0, refused = 0;
    for (int round = 0; round < 1000; ++round) {
        std::vector<std::uint8_t> bytes = good;
        velmarin::test::mutateBytes(bytes, rng);
        velmarin::test::writeAll(slotFile(0), bytes);
        cache_->forget(path);
        SaveWindow& w = window_ && window_->isClosable() ? window() : openWindow(false);
        choosePage(1);
        choosePage(0);
        ASSERT_TRUE(w.isClosable());
        pwlsys::SaveSlotButton& slot = w.getSlotButton(0);
        if (!slot.hasData()) {
            EXPECT_FALSE(slot.getModel().isEnabled());
            ++empty;
            continue;
        }
        const std::size_t boxesBefore = boxes_->shown.size();
        clickSlot(0);
        if (w.getConfirmWindow()) {
            press(VK_RETURN);
            if (!w.isClosable()) {
                ++loaded;
                continue;
            }
        }
        // Either the features box or the failed load's box is up.
        ASSERT_EQ(boxes_->shown.size(), boxesBefore + 1) << "round " << round;
        ASSERT_NE(boxes_->live(), nullptr);
        const bool features = boxes_->shown.back().text.find(u"features") != std::u16string::npos;
        features ? ++refused : ++failed;
        boxes_->live()->answer(tov::MessageBoxBase::kResultOk);
        pump();
        EXPECT_EQ(w.getPending(), SaveWindow::kNothingPending);
        EXPECT_TRUE(w.isClosable());
    }
    // The damage reached every outcome.
    EXPECT_GT(empty, 0);
    EXPECT_GT(refused + failed + loaded, 0);
    RecordProperty("empty", empty);
    RecordProperty("loaded", loaded);
    RecordProperty("failed", failed);
    RecordProperty("refused", refused);
}

}  // namespace
