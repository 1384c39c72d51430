// "Rewind" over the test manager: steps back while earlier points are held,
// says so when none is, starts over when none restores, and leaves the game
// unpaused; the depth option's table.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/pause/PauseState.h"
#include "save/rewind/UserCmdRewind.h"
#include "tests/engine/context/ContextTestManager.h"
#include "toolkit/dialogs/MessageBoxBase.h"
#include "toolkit/dialogs/MessageBoxFactory.h"

namespace {

// Boxes that only record their text and whether they were shown.
class RecordingBoxes final : public tov::MessageBoxFactory {
public:
    // Record of one created box: the text and flags passed to create, and shown, which is set only
    // once the box's show runs.
    struct Shown {
        std::u16string text;
        std::int32_t flags;
        bool shown = false;
    };
    // Box writes only to its record; listeners are dropped and getResult always returns 0, so no
    // test here sees an answer from the player.
    class Box final : public tov::MessageBoxBase {
    public:
        explicit Box(Shown& record) : record_(record) {}
        void show() override { record_.shown = true; }
        void addListener(const lumo::core::MemFun1InvokerBase<tov::MessageBoxEvent>&) override {}
        std::int32_t getResult() override { return 0; }

    private:
        Shown& record_;
    };

    // The overload with a parent component ignores the parent and records exactly as the one
    // without.
    std::unique_ptr<tov::MessageBoxBase> create(lumo::imagecompo::InputableComponent*, const std::u16string& text,
                                                std::int32_t flags) override {
        return create(text, flags);
    }
    std::unique_ptr<tov::MessageBoxBase> create(const std::u16string& text, std::int32_t flags) override {
        boxes.push_back(std::make_unique<Shown>(Shown{text, flags}));
        return std::make_unique<Box>(*boxes.back());
    }
    // Records are held through unique_ptr so their addresses stay put as the vector grows; each
    // Box keeps a reference to its record.
    std::vector<std::unique_ptr<Shown>> boxes;
};

// manager, first and second used below come from ContextTestManager; base classes are built before
// the members, so manager exists when rewind is constructed.
class UserCmdRewindTest : public testing::Test, public velmarin::test::ContextTestManager {
protected:
    // MaxCount 3; resetGame, then points 2 to 5 with values 20 to 50.
    void recordFivePoints() {
        // The table below gives 4 for MaxCount 3, so only the last four points stay: 20, 30, 40
        // and the current 50. That allows three rewinds, and a fourth finds nothing.
        manager.setHistoryLimit(tov::historyLimitForRewindCount(3));
        ASSERT_TRUE(manager.resetGame());
        for (std::int32_t n = 2; n <= 5; ++n) {
            first.value = n * 10;
            ASSERT_TRUE(manager.recordHistoryPoint());
        }
    }
    // Whatever start returns, the rewind must be over by the time start returns, with no pause
    // left held; the result is passed back for the caller to check.
    bool press() {
        const bool started = rewind.start(std::any());
        EXPECT_FALSE(rewind.isRunning());
        EXPECT_EQ(pause.pauseCount(), 0);
        return started;
    }

    tov::PauseState pause;
    std::shared_ptr<RecordingBoxes> boxes = std::make_shared<RecordingBoxes>();
    // pause and boxes are declared before rewind so they are constructed before it takes them.
    tov::UserCmdRewind rewind{manager, pause, boxes};
};

TEST_F(UserCmdRewindTest, ThreeStepsBackThenNoPreviousData) {
    recordFivePoints();
    for (const std::int32_t expected : {40, 30, 20}) {
        ASSERT_TRUE(press());
        EXPECT_EQ(first.value, expected);
        EXPECT_TRUE(boxes->boxes.empty());
    }
    // The fourth press still returns true although nothing moves: the value stays 20 and one OK
    // box is shown and kept by the command.
    ASSERT_TRUE(press());
    EXPECT_EQ(first.value, 20);
    ASSERT_EQ(boxes->boxes.size(), 1u);
    EXPECT_EQ(boxes->boxes[0]->text, u"Cannot rewind the game. No previous data.");
    EXPECT_EQ(boxes->boxes[0]->flags, tov::MessageBoxBase::kOk);
    EXPECT_TRUE(boxes->boxes[0]->shown);
    EXPECT_NE(rewind.getMessageBox(), nullptr);
}

TEST_F(UserCmdRewindTest, WhenNoEarlierPointRestoresTheGameStartsOver) {
    recordFivePoints();
    // With the holder refusing every load, no earlier point restores; second is set to 7 so that
    // its return to 0 shows the game was reset.
    first.loadFault = velmarin::test::ValueHolder::Fault::ReturnFalse;
    second.value = 7;
    ASSERT_TRUE(press());
    ASSERT_EQ(boxes->boxes.size(), 1u);
    EXPECT_EQ(boxes->boxes[0]->text, u"Failed to load previous auto saved game data. The program will restart.");
    EXPECT_EQ(second.value, 0) << "reset";
    // After starting over, the history holds only the new starting point, at position 1.
    EXPECT_EQ(manager.getHistoryPosition(), 1);
    EXPECT_EQ(manager.getHistory().size(), 1u);
}

TEST_F(UserCmdRewindTest, TheDepthOptionGivesTheLimit) {
    struct Case {
        std::int32_t maxCount;
        std::int32_t limit;
    };
    // Any MaxCount at or below 0 gives 1, a positive n gives n + 1, and the largest int32 stays
    // itself instead of overflowing.
    const Case cases[] = {{-5, 1}, {-1, 1}, {0, 1}, {3, 4}, {5, 6},
                          {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()}};
    for (const Case& c : cases) EXPECT_EQ(tov::historyLimitForRewindCount(c.maxCount), c.limit) << c.maxCount;
    // MaxCount -5 keeps only the last point: nothing can be rewound.
    manager.setHistoryLimit(tov::historyLimitForRewindCount(-5));
    manager.resetGame();
    manager.recordHistoryPoint();
    // With a limit of 1 only the latest point is held, so the press shows the no previous data
    // box.
    ASSERT_TRUE(press());
    ASSERT_EQ(boxes->boxes.size(), 1u);
    EXPECT_EQ(boxes->boxes[0]->text, u"Cannot rewind the game. No previous data.");
}

}  // namespace
