// "Save" and "Load" open the save window in their mode while the game is
// paused; the window's close ends the run. The save-on-exit name reaches
// the load window as given. With the gate shut none of the four commands
// starts, however it is asked to; the window the scenario opens saves or
// loads all the same.

#include <gtest/gtest.h>

#include "engine/shell/AppExternalCommandReceiver.h"
#include "engine/shell/HandOverPayload.h"
#include "save/commands/ContextCmdExecutor.h"
#include "save/window/SaveSlotButton.h"
#include "tests/save/usercmd/SaveLoadCommandsFixture.h"
#include "tests/support/CodeStream.h"
#include "tests/support/ExecutorScenario.h"
#include "toolkit/widgets/Buttons.h"

namespace {

using pwlsys::SaveWindow;
using pwlsys::UserCmdSaveLoad;
using velmarin::test::pump;

// Uses the shared fixture unchanged.
class SaveLoadCommandTest : public savetest::SaveLoadCommandsFixture {};

// Both commands ignore a string argument. The window opens in the command's mode, closable, with
// one pause, and a second start is refused. The close button ends the run with result 1 and
// releases the pause.
TEST_F(SaveLoadCommandTest, SaveAndLoadOpenTheWindowInTheirModeUntilItCloses) {
    int runs = 0;
    for (const bool saveMode : {true, false}) {
        UserCmdSaveLoad& command = saveMode ? *save_ : *load_;
        EXPECT_EQ(command.getName(), saveMode ? u"Save" : u"Load");
        ASSERT_TRUE(start(command, std::any(std::u16string(u"ignored"))));
        ++runs;
        SaveWindow* window = command.getWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->isSaveMode(), saveMode);
        EXPECT_TRUE(window->isClosable());
        EXPECT_TRUE(command.isRunning());
        EXPECT_EQ(pause_.pauseCount(), 1);
        EXPECT_FALSE(start(command)) << "one run at a time";
        clickOn(window->getCloseButton());
        pump();
        EXPECT_EQ(command.getWindow(), nullptr);
        EXPECT_FALSE(command.isRunning());
        EXPECT_EQ(finishes_.lastResult, 1);
        EXPECT_EQ(pause_.pauseCount(), 0);
    }
    expectRunsEnded(runs);
}

// A save in the window writes slot 2 but keeps the window open, the run going and the pause held;
// only Escape ends it.
TEST_F(SaveLoadCommandTest, ASaveMadeInTheWindowIsWrittenWhileTheRunLasts) {
    setChapter(u"From the window");
    ASSERT_TRUE(start(*save_));
    clickOn(save_->getWindow()->getSlotButton(2));
    press(VK_RETURN);
    EXPECT_EQ(chapterOf(manager_->makeSlotFilePath(2)), u"From the window");
    EXPECT_TRUE(save_->isRunning());
    EXPECT_EQ(pause_.pauseCount(), 1);
    press(VK_ESCAPE);
    EXPECT_FALSE(save_->isRunning());
    expectRunsEnded(1);
}

// Unlike a save, a load closes the window and ends the run by itself.
TEST_F(SaveLoadCommandTest, ALoadMadeInTheWindowClosesItAndEndsTheRun) {
    value_.value = 42;
    writeSave(4, kBaseDate, u"Four");
    value_.value = 5;
    ASSERT_TRUE(start(*load_));
    clickOn(load_->getWindow()->getSlotButton(4));
    press(VK_RETURN);
    pump();
    EXPECT_EQ(value_.value, 42);
    EXPECT_EQ(load_->getWindow(), nullptr);
    EXPECT_FALSE(load_->isRunning());
    expectRunsEnded(1);
}

// The scenario's save or load without a file opens its window also while the
// player may not save or load (the save under key 6, its default), and that
// window saves or loads.
TEST_F(SaveLoadCommandTest, TheWindowTheScenarioOpensWhileThePlayersSwitchIsOffSavesOrLoads) {
    for (const bool saveMode : {true, false}) {
        SCOPED_TRACE(saveMode ? "save" : "load");
        UserCmdSaveLoad& command = saveMode ? *save_ : *load_;
        (saveMode ? proxy_->saveCommands() : proxy_->loadCommands()).setEnabled(false);
        if (!saveMode) {
            // A game saved while loading was off, as the game in play.
            value_.value = 42;
            writeSave(2, kBaseDate, u"In the slot");
            value_.value = 5;
        }
        // The executor runs a code stream holding just the save or load command code, which opens
        // the matching command's window.
        tov::ContextCmdExecutor executor(*manager_, *commands_, nullptr, *proxy_);
        const std::int32_t code = saveMode ? tov::ContextCmdExecutor::kSave : tov::ContextCmdExecutor::kLoad;
        velmarin::test::ExecutorWorld world(velmarin::test::CodeStream().command(code).end().unit(26).bytes);
        world.run({&executor});
        pump();
        ASSERT_NE(command.getWindow(), nullptr);
        // The chapter is set only after the window opened, so slot 2's chapter shows the save was
        // written on confirming.
        if (saveMode) setChapter(u"Opened by the scenario");
        clickOn(command.getWindow()->getSlotButton(2));
        press(VK_RETURN);
        pump();
        EXPECT_TRUE(boxes_->shown.empty());
        if (saveMode) {
            EXPECT_EQ(chapterOf(manager_->makeSlotFilePath(2)), u"Opened by the scenario");
            // The save window stays open after a save and Escape closes it; the load window has
            // closed itself.
            press(VK_ESCAPE);
        } else {
            EXPECT_EQ(value_.value, 42);
        }
        EXPECT_EQ(command.getWindow(), nullptr);
        EXPECT_FALSE(command.isRunning());
        EXPECT_EQ(pause_.pauseCount(), 0);
        // The player's own way to the window stays shut.
        EXPECT_FALSE(start(command));
    }
}

// A file named onexit.sdt exists in the context folder. A command given that name offers it
// through an enabled button with data; one given an empty name shows the button with no data and
// disabled.
TEST_F(SaveLoadCommandTest, AnEmptySaveOnExitNameNamesNoFile) {
    writeSaveAt(manager_->makeContextFilePath(u"onexit.sdt"), kBaseDate, u"On exit", u"", 0xFF000000u, {});
    struct Case {
        std::u16string name;
        bool offered;
    };
    const Case cases[] = {{u"onexit.sdt", true}, {u"", false}};
    for (const Case& c : cases) {
        auto command = std::make_shared<UserCmdSaveLoad>(false, proxy_, &root_, pause_, boxes_, nullptr, featureMap_,
                                                         c.name);
        EXPECT_EQ(command->getSaveOnExitName(), c.name);
        ASSERT_TRUE(start(*command));
        pwlsys::SaveSlotButton* button = command->getWindow()->getSaveOnExitButton();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->hasData(), c.offered);
        EXPECT_EQ(button->getModel().isEnabled(), c.offered);
        command->getWindow()->close();
        pump();
        EXPECT_FALSE(command->isRunning());
    }
    expectRunsEnded(2);
}

// Shut gates disable all four commands. start, a start by name and both hand-over payloads are
// refused. The QuickLoad hand-over does not even keep its path, and no box is shown or run ended.
TEST_F(SaveLoadCommandTest, WithTheGateShutNoneOfTheFourStarts) {
    writeSaveAt(manager_->makeQuickSaveFilePath(0), kBaseDate, u"Quick", u"", 0xFF000000u, {});
    proxy_->saveCommands().setEnabled(false);
    proxy_->loadCommands().setEnabled(false);
    tov::AppExternalCommandReceiver receiver(nullptr, commands_);
    const std::vector<std::uint8_t> handOver =
        tov::makeHandOverPayload(u"QuickLoad", manager_->makeQuickSaveFilePath(0));
    const std::vector<std::uint8_t> byName = tov::makeHandOverPayload(u"UserCmdExec", u"QuickSave");
    for (tov::UserCmd* command : {static_cast<tov::UserCmd*>(save_.get()), static_cast<tov::UserCmd*>(load_.get()),
                                  static_cast<tov::UserCmd*>(quickSave_.get()),
                                  static_cast<tov::UserCmd*>(quickLoad_.get())}) {
        EXPECT_FALSE(command->isEnabled());
        EXPECT_FALSE(start(*command));
        // Keys and menu buttons reach the commands through the manager.
        EXPECT_FALSE(commands_->executeUserCmd(command->getName(), std::any()));
    }
    receiver.onPayload(handOver.data(), handOver.size());
    receiver.onPayload(byName.data(), byName.size());
    pump();
    EXPECT_EQ(save_->getWindow(), nullptr);
    EXPECT_EQ(load_->getWindow(), nullptr);
    EXPECT_EQ(quickSave_->getConfirmWindow(), nullptr);
    EXPECT_EQ(quickLoad_->getConfirmWindow(), nullptr);
    EXPECT_FALSE(quickLoad_->getPathArgument().has_value());
    EXPECT_TRUE(boxes_->shown.empty());
    expectRunsEnded(0);

    // Saving on again: only the saving pair starts.
    proxy_->saveCommands().setEnabled(true);
    EXPECT_TRUE(commands_->executeUserCmd(u"QuickSave", std::any()));
    EXPECT_FALSE(commands_->executeUserCmd(u"QuickLoad", std::any()));
    pump();
    press(VK_ESCAPE);
    EXPECT_FALSE(quickSave_->isRunning());
    EXPECT_EQ(pause_.pauseCount(), 0);
}

// Without a parent each start still succeeds, but the run ends within it. No pause is ever taken
// and all three finishes are recorded.
TEST_F(SaveLoadCommandTest, WithoutAParentTheCommandsFinishAtOnce) {
    auto save = std::make_shared<UserCmdSaveLoad>(true, proxy_, nullptr, pause_, boxes_, nullptr, featureMap_, u"");
    auto quickSave = std::make_shared<pwlsys::UserCmdQuickSave>(proxy_, nullptr, pause_, boxes_);
    auto quickLoad = std::make_shared<pwlsys::UserCmdQuickLoad>(proxy_, nullptr, pause_, boxes_);
    for (tov::UserCmd* command : {static_cast<tov::UserCmd*>(save.get()), static_cast<tov::UserCmd*>(quickSave.get()),
                                  static_cast<tov::UserCmd*>(quickLoad.get())}) {
        ASSERT_TRUE(start(*command));
        EXPECT_FALSE(command->isRunning());
    }
    pump();
    EXPECT_EQ(pause_.pauseCount(), 0);
    EXPECT_EQ(pauses_.paused, 0);
    EXPECT_EQ(finishes_.finishes, 3);
}

}  // namespace
