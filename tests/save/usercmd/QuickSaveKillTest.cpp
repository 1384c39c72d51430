// A game making quick saves one after another is killed at any moment: the
// rotating files it leaves each hold a whole save, and "QuickLoad" offers
// exactly those. VELMARIN_KILL_MOMENTS sets how many kills (12 by default).

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "platform/io/FileSystem.h"
#include "tests/save/usercmd/SaveLoadCommandsFixture.h"
#include "toolkit/widgets/DropDownList.h"

namespace {

using velmarin::test::pump;

int killMoments() {
    const char* text = std::getenv("VELMARIN_KILL_MOMENTS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 12;
}

class QuickSaveKillTest : public savetest::SaveLoadCommandsFixture, public ::testing::WithParamInterface<int> {
protected:
    // Confirms quick saves of ever newer values until killed; a save that
    // fails ends the child with 3.
    [[noreturn]] void saveUntilKilled(std::int32_t firstValue) {
        for (std::int32_t value = firstValue;; ++value) {
            value_.value = value;
            // A save's date follows its value, so the newest save holds the highest.
            advanceTo(value);
            if (!quickSave_->start(std::any())) _exit(3);
            pump();
            press(VK_RETURN);
            if (quickSave_->isRunning() || !boxes_->shown.empty()) _exit(3);
        }
    }
};

TEST_P(QuickSaveKillTest, EveryQuickFileLeftLoadsAndQuickLoadOffersOnlyThose) {
    // Big records, so that a kill often comes in the middle of a write.
    value_.padding = 256 << 10;
    std::mt19937 random(20261214);
    std::int32_t newest = 0;
    for (int moment = 0; moment < GetParam(); ++moment) {
        SCOPED_TRACE(moment);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) saveUntilKilled(newest + 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(5, 150)(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving game ended by itself: " << WEXITSTATUS(status);

        std::size_t existing = 0;
        for (std::int32_t i = 0; i < manager_->getQuickCount(); ++i) {
            const std::u16string path = manager_->makeQuickSaveFilePath(i);
            if (!lumo::io::fs::exists(path)) continue;
            ++existing;
            ASSERT_TRUE(manager_->loadGame(path)) << i;
            newest = std::max(newest, value_.value);
        }
        const auto listed = manager_->listQuickSaves();
        ASSERT_EQ(listed.size(), existing);
        for (const auto& entry : listed) ASSERT_TRUE(manager_->loadGame(entry.path));
        if (existing == 0) continue;
        // The newest save comes first.
        ASSERT_TRUE(manager_->loadGame(listed.front().path));
        EXPECT_EQ(value_.value, newest);

        ASSERT_TRUE(start(*quickLoad_));
        ASSERT_NE(quickLoad_->getConfirmWindow(), nullptr);
        const lumo::zaf::DropDownList* dates = quickLoad_->getConfirmWindow()->getDateList();
        EXPECT_EQ(dates ? dates->getItemCount() : 1u, existing);
        press(VK_ESCAPE);
    }
}

INSTANTIATE_TEST_SUITE_P(Kills, QuickSaveKillTest, ::testing::Values(killMoments()));

}  // namespace
