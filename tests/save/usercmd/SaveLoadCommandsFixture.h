/*
 * Builds the four save and load commands on the base fixture's proxy, root, pause state and fake
 * message boxes, and registers each command with both the command manager and the proxy. The proxy
 * takes save and quick save as save commands and load and quick load as load commands. A test runs
 * a command through start(), which hands the command the finish counter as its sender and then
 * pumps. expectRunsEnded() compares the listener's pause and resume tallies, the pause state's own
 * count and the finish tally with the number of runs. chapterOf() and setChapter() read the
 * chapter of a written file and set the chapter the next save writes.
 */
#pragma once
// The four save and load commands over the save screens' fixture: one pause
// state whose pauses and resumes are counted as its listeners hear them,
// and a starter that counts how often each run finished.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/pause/PauseState.h"
#include "engine/usercmd/UserCmd.h"
#include "engine/usercmd/UserCmdManager.h"
#include "save/usercmd/UserCmdQuickLoad.h"
#include "save/usercmd/UserCmdQuickSave.h"
#include "save/usercmd/UserCmdSaveLoad.h"
#include "tests/save/window/SaveWindowFixture.h"

namespace savetest {

// Counts the events the pause state sends to its listeners, so a test can see that each run paused
// and resumed once.
class PauseCounter final : public tov::PauseListener {
public:
    void onPause(const tov::PauseEvent&) override { ++paused; }
    void onResume(const tov::PauseEvent&) override { ++resumed; }
    int paused = 0;
    int resumed = 0;
};

// Handed to each command as its sender; lastResult stays -1 until a command reports a finish.
class FinishCounter final : public tov::UserCmdSender {
public:
    void onUserCmdFinished(tov::UserCmd*, std::int32_t result) override {
        ++finishes;
        lastResult = result;
    }
    int finishes = 0;
    std::int32_t lastResult = -1;
};

class SaveLoadCommandsFixture : public SaveWindowFixture {
protected:
    SaveLoadCommandsFixture() {
        // The base fixture is constructed first, so proxy_ already exists when these members and
        // this body use it.
        pause_.addListener(&pauses_);
        commands_->addUserCmd(save_);
        commands_->addUserCmd(load_);
        commands_->addUserCmd(quickSave_);
        commands_->addUserCmd(quickLoad_);
        proxy_->addSaveCmd(save_);
        proxy_->addLoadCmd(load_);
        proxy_->addSaveCmd(quickSave_);
        proxy_->addLoadCmd(quickLoad_);
    }
    // Pumps before removing the listener so that events still posted by a run reach the counter;
    // the listener is then removed because pauses_ is destroyed before pause_.
    ~SaveLoadCommandsFixture() override {
        pump();
        pause_.removeListener(&pauses_);
    }

    // Returns what the command's own start reported, sampled before the pump lets the run go on.
    bool start(tov::UserCmd& command, const std::any& argument = std::any()) {
        const bool started = command.start(argument, &finishes_);
        pump();
        return started;
    }
    // After every run has ended: each was paused and resumed exactly once
    // and finished exactly once.
    void expectRunsEnded(int runs) {
        pump();
        EXPECT_EQ(pause_.pauseCount(), 0);
        EXPECT_EQ(pauses_.paused, runs);
        EXPECT_EQ(pauses_.resumed, runs);
        EXPECT_EQ(finishes_.finishes, runs);
    }
    std::u16string chapterOf(const std::u16string& path) {
        const auto summary = manager_->readFileSummary(path, nullptr);
        // Gives "(none)" both when the file has no readable summary and when the summary has no
        // chapter string.
        if (!summary || !summary->findString("chapter")) return u"(none)";
        return summary->findString("chapter")->getValue();
    }
    void setChapter(const std::u16string& chapter) {
        chapter_.setItem(std::make_shared<tov::ContextSummaryString>(chapter));
    }

    tov::PauseState pause_;
    PauseCounter pauses_;
    FinishCounter finishes_;
    std::shared_ptr<tov::UserCmdManager> commands_ = std::make_shared<tov::UserCmdManager>();
    // The first argument is true for save_ and false for load_; otherwise the two share every
    // argument, including the on-exit file name.
    std::shared_ptr<pwlsys::UserCmdSaveLoad> save_ = std::make_shared<pwlsys::UserCmdSaveLoad>(
        true, proxy_, &root_, pause_, boxes_, nullptr, featureMap_, u"onexit.sdt");
    std::shared_ptr<pwlsys::UserCmdSaveLoad> load_ = std::make_shared<pwlsys::UserCmdSaveLoad>(
        false, proxy_, &root_, pause_, boxes_, nullptr, featureMap_, u"onexit.sdt");
    std::shared_ptr<pwlsys::UserCmdQuickSave> quickSave_ =
        std::make_shared<pwlsys::UserCmdQuickSave>(proxy_, &root_, pause_, boxes_);
    std::shared_ptr<pwlsys::UserCmdQuickLoad> quickLoad_ =
        std::make_shared<pwlsys::UserCmdQuickLoad>(proxy_, &root_, pause_, boxes_);
};

}  // namespace savetest
