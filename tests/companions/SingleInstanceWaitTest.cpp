/*
 * Tests the wait that keeps the settings tool and the game from running at the same time over one
 * single-instance lock. Each test writes a scenario titled 夜の庭 into a scratch folder and points
 * XDG_RUNTIME_DIR at a folder of its own, so the lock files of different tests never meet. A
 * forked Holder plays the running game. FakeBoxes scripts the answers to the tool's boxes and
 * records each box shown. The tests check what waitForSingleInstance returns, which boxes it
 * showed and whether the tool's mutex holds the lock afterwards; two of them run the whole
 * start-up through startCompanion.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/RuntimePath.h"
#include "platform/core/SingleInstanceMutex.h"
#include "programs/companion/CompanionContext.h"
#include "programs/companion/CompanionStartup.h"
#include "programs/companion/SingleInstanceWait.h"
#include "programs/tov5_settings/model/SettingsTexts.h"
#include "scenario/file/GlobalAppId.h"
#include "scenario/file/SecReader.h"
#include "tests/companions/CompanionTestSupport.h"
#include "tests/support/TempDir.h"

using companion::WaitResult;
using companiontest::BoxCall;
using companiontest::FakeBoxes;
using companiontest::OptionNode;
using companiontest::u16;
using lumo::core::SingleInstanceMutex;

namespace {

// Every test passes the settings tool's texts, so the captions and messages expected below are
// that tool's.
const companion::CompanionTexts& toolTexts() { return tov5settings::settingsToolTexts(); }

// Another process that takes the lock named id, as the game takes it, and
// holds it until it is stopped.
class Holder {
public:
    explicit Holder(const std::u16string& id) {
        int ready[2];
        // Without a pipe no child is forked and holding() stays false, so the test's assertion
        // fails instead of waiting.
        if (pipe(ready) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            SingleInstanceMutex mutex;
            // The child takes the lock with a mutex of its own and sends 'y' or 'n' back through
            // the pipe.
            const char ok = mutex.acquire(&id) == SingleInstanceMutex::Result::Acquired ? 'y' : 'n';
            [[maybe_unused]] ssize_t n = write(ready[1], &ok, 1);
            // The child never returns into the test: it sleeps until the SIGKILL of stop(), and so
            // keeps the lock that long.
            for (;;) pause();
        }
        close(ready[1]);
        char ok = 0;
        // The parent blocks here until the child has tried the lock. If the child dies first, read
        // gets no byte, ok stays 0 and the holder counts as not holding.
        [[maybe_unused]] ssize_t n = read(ready[0], &ok, 1);
        close(ready[0]);
        holding_ = ok == 'y';
    }
    ~Holder() { stop(); }
    bool holding() const { return holding_; }
    // A second call, as from the destructor after an explicit stop, finds pid_ at -1 and does
    // nothing.
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        // The child is reaped before stop returns, so the next test step already finds the game
        // gone.
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool holding_ = false;
};

class SingleInstanceWaitTest : public ::testing::Test {
protected:
    // Each test has locks of its own.
    void SetUp() override {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        // An unset variable comes back in TearDown as an empty one, not as unset.
        savedRuntime_ = runtime ? runtime : "";
        velmarin::test::TempDir::makeFolder(dir_.file("runtime"));
        setenv("XDG_RUNTIME_DIR", dir_.file("runtime").c_str(), 1);
        companiontest::writeScenario(dir_.file("game.sec5"),
                                     {{"Title", OptionNode::text(u"夜の庭")},
                                      {"Registry", companiontest::registryMap(u"Maker", u"WaitGame")}});
        // readFrom fills the context from this scenario: the title and the globalAppId the tests
        // lock on.
        ASSERT_TRUE(reader_.open(u16(dir_.file("game.sec5"))));
        context_.readFrom(reader_);
    }

    void TearDown() override { setenv("XDG_RUNTIME_DIR", savedRuntime_.c_str(), 1); }

    BoxCall waitBox() const {
        // The box shown while the game holds the lock; its third field is true, where the error
        // boxes below have false.
        return {u"外部設定ツール : アプリケーション終了のお願い",
                u"外部設定ツールは設定対象のアプリケーションと同時には実行できません。\n"
                u"アプリケーション「夜の庭」を終了させてからOKボタンを押してください。",
                true};
    }

    velmarin::test::TempDir dir_{"velmarin-companion"};
    std::string savedRuntime_;
    tov::SecReader reader_;
    companion::CompanionContext context_;
};

}  // namespace

TEST_F(SingleInstanceWaitTest, TheGamesLockHeldMakesTheToolAskUntilCancel) {
    // The game names its lock with the same function.
    Holder game(tov::makeGlobalAppId(reader_));
    // The game's id equals context_'s, or the tool would not wait for it.
    ASSERT_TRUE(game.holding());
    FakeBoxes boxes;
    // Each OK while the game still runs brings the box back; the third answer cancels, so three
    // boxes appear and the tool gives up without the lock.
    boxes.answers = {true, true, false};
    SingleInstanceMutex mutex;
    EXPECT_EQ(companion::waitForSingleInstance(mutex, context_, boxes, toolTexts()), WaitResult::Cancelled);
    EXPECT_EQ(boxes.calls, (std::vector<BoxCall>{waitBox(), waitBox(), waitBox()}));
    EXPECT_FALSE(mutex.isHeld());
}

TEST_F(SingleInstanceWaitTest, OkAfterTheGameEndedGoesOnWithTheLockHeld) {
    Holder game(context_.globalAppId);
    ASSERT_TRUE(game.holding());
    FakeBoxes boxes;
    boxes.answers = {true};
    // onAsk runs as the box is shown, so the game is gone by the time OK is answered, and one box
    // is enough before the lock is taken.
    boxes.onAsk = [&game] { game.stop(); };
    SingleInstanceMutex mutex;
    EXPECT_EQ(companion::waitForSingleInstance(mutex, context_, boxes, toolTexts()), WaitResult::Go);
    EXPECT_EQ(boxes.calls, std::vector<BoxCall>{waitBox()});
    EXPECT_TRUE(mutex.isHeld());

    // Now the tool keeps the game out.
    SingleInstanceMutex gameAgain;
    EXPECT_EQ(gameAgain.acquire(&context_.globalAppId), SingleInstanceMutex::Result::HeldElsewhere);
}

TEST_F(SingleInstanceWaitTest, AGameWithoutAnIdRunsWithoutALock) {
    // With an empty id there is nothing to lock: no box, Go, and the mutex stays free.
    context_.globalAppId.clear();
    FakeBoxes boxes;
    SingleInstanceMutex mutex;
    EXPECT_EQ(companion::waitForSingleInstance(mutex, context_, boxes, toolTexts()), WaitResult::Go);
    EXPECT_FALSE(mutex.isHeld());
    EXPECT_TRUE(boxes.calls.empty());
}

// A lock that cannot be made would let the game start while the tool changes
// what it reads: the tool says so and ends instead of going on without one.
TEST_F(SingleInstanceWaitTest, ALockThatCannotBeCreatedEndsTheTool) {
    // A folder standing at the lock file's own path makes the lock impossible to create.
    velmarin::test::TempDir::makeFolder(lumo::core::makeRuntimePath(context_.globalAppId, ".lock"));
    FakeBoxes boxes;
    SingleInstanceMutex mutex;
    EXPECT_EQ(companion::waitForSingleInstance(mutex, context_, boxes, toolTexts()), WaitResult::LockFailed);
    const BoxCall refusal{u"エラー報告",
                          u"外部設定ツールは、アプリケーション「夜の庭」が実行中かどうかを"
                          u"確かめられないため終了します。",
                          false};
    EXPECT_EQ(boxes.calls, std::vector<BoxCall>{refusal});
    EXPECT_FALSE(mutex.isHeld());

    // A fresh start-up reads the same scenario, meets the same folder and ends with its one
    // refusal box.
    FakeBoxes again;
    companion::CompanionContext context;
    SingleInstanceMutex second;
    EXPECT_FALSE(companion::startCompanion(context, second, {u16(dir_.file("game.sec5"))}, u"", again, toolTexts()));
    EXPECT_EQ(again.calls.size(), 1u);
}

TEST_F(SingleInstanceWaitTest, TheStartUpGoesOnWhenTheGameIsNotRunning) {
    FakeBoxes boxes;
    companion::CompanionContext context;
    SingleInstanceMutex mutex;
    // With no holder the start-up reads the scenario, takes the lock and shows no box.
    EXPECT_TRUE(companion::startCompanion(context, mutex, {u16(dir_.file("game.sec5"))}, u"", boxes, toolTexts()));
    EXPECT_TRUE(mutex.isHeld());
    EXPECT_EQ(context.title, u"夜の庭");
    EXPECT_TRUE(boxes.calls.empty());
}
