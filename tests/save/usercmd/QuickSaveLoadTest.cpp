// "QuickSave" and "QuickLoad": which file a confirmed save goes to, what the
// load confirmation offers, the boxes of failures and of an empty list, the
// path a second copy hands over, and that every way out of a run resumes
// the game and finishes the run exactly once.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/shell/AppExternalCommandReceiver.h"
#include "engine/shell/HandOverPayload.h"
#include "platform/io/FileSystem.h"
#include "platform/text/Utf8.h"
#include "tests/save/usercmd/SaveLoadCommandsFixture.h"
#include "toolkit/widgets/DropDownList.h"

namespace {

using pwlsys::SaveConfirmWindow;
using pwlsys::UserCmdQuickLoad;
using pwlsys::UserCmdQuickSave;
using velmarin::test::pump;
using velmarin::test::wide;

// Helpers over SaveLoadCommandsFixture, which supplies manager_, value_, boxes_, pause_ and the
// four commands used here.
class QuickSaveLoadTest : public savetest::SaveLoadCommandsFixture {
protected:
    // Path of the quick save file with that index, as the manager builds it.
    std::u16string quick(std::int32_t index) const { return manager_->makeQuickSaveFilePath(index); }
    // A save of the holder's value in that file.
    void writeValue(const std::u16string& path, std::int32_t value, std::int64_t date, const std::u16string& chapter) {
        value_.value = value;
        writeSaveAt(path, date, chapter, u"", 0xFF204060u, {});
    }
    // Closes the open confirmation without confirming it, in one of the two
    // ways the player has.
    void cancel(SaveConfirmWindow& confirm, bool rightPress) {
        // A right press clicks the window with the second argument true; otherwise Escape is
        // pressed.
        if (rightPress)
            clickOn(confirm, true);
        else
            press(VK_ESCAPE);
        // Pumping lets the work queued by the close run before the caller checks the run has
        // ended.
        pump();
    }
    // The date as the window formats it, read from the file's summary; "(none)" when no summary
    // can be read, so a missing file fails the comparison instead of crashing.
    std::u16string dateText(const std::u16string& path) {
        const auto summary = manager_->readFileSummary(path, nullptr);
        return summary ? tov::formatSummaryDate(summary->findDate("date").get()) : u"(none)";
    }
};

// While asking, the run is kConfirming and holds one pause. A confirmed save leaves it kIdle and
// records a finish result of 1. Free indices are filled in order, 0 then 1.
TEST_F(QuickSaveLoadTest, ConfirmedQuickSavesGoToTheFirstFreeFileThenTheOldest) {
    setChapter(u"First");
    ASSERT_TRUE(start(*quickSave_));
    ASSERT_NE(quickSave_->getConfirmWindow(), nullptr);
    EXPECT_EQ(quickSave_->getConfirmWindow()->getCaption().getText(), u"Quick Save Confirmation");
    EXPECT_TRUE(quickSave_->getConfirmWindow()->isSaveMode());
    EXPECT_EQ(quickSave_->getRunState(), UserCmdQuickSave::kConfirming);
    EXPECT_EQ(pause_.pauseCount(), 1);
    press(VK_RETURN);
    EXPECT_EQ(chapterOf(quick(0)), u"First");
    EXPECT_EQ(quickSave_->getConfirmWindow(), nullptr);
    EXPECT_EQ(quickSave_->getRunState(), UserCmdQuickSave::kIdle);
    EXPECT_FALSE(quickSave_->isRunning());
    EXPECT_EQ(finishes_.lastResult, 1);

    setChapter(u"Second");
    ASSERT_TRUE(start(*quickSave_));
    press(VK_RETURN);
    EXPECT_EQ(chapterOf(quick(0)), u"First");
    EXPECT_EQ(chapterOf(quick(1)), u"Second");

    // All ten present: the oldest goes, whichever index it has.
    for (std::int32_t i = 0; i < 10; ++i)
        writeValue(quick(i), i, i == 6 ? kBaseDate - 5000 : kBaseDate - 100 + i, u"Old");
    // Index 6 is dated kBaseDate - 5000, older than every other file (kBaseDate - 100 to kBaseDate
    // - 91). It alone is replaced although it is not the lowest index.
    setChapter(u"Newest");
    ASSERT_TRUE(start(*quickSave_));
    press(VK_RETURN);
    for (std::int32_t i = 0; i < 10; ++i) EXPECT_EQ(chapterOf(quick(i)), i == 6 ? u"Newest" : u"Old") << i;
    EXPECT_TRUE(boxes_->shown.empty()) << "a quick save that works says nothing";
    // Three runs: the two first saves and the one that replaced index 6.
    expectRunsEnded(3);
}

// Escape and a right press each close the confirmation without writing quick(0) or showing a box;
// each counts as one ended run.
TEST_F(QuickSaveLoadTest, ACancelledQuickSaveWritesNothing) {
    for (const bool rightPress : {false, true}) {
        ASSERT_TRUE(start(*quickSave_));
        cancel(*quickSave_->getConfirmWindow(), rightPress);
        EXPECT_EQ(quickSave_->getConfirmWindow(), nullptr);
        EXPECT_FALSE(quickSave_->isRunning());
    }
    EXPECT_FALSE(lumo::io::fs::exists(quick(0)));
    EXPECT_TRUE(boxes_->shown.empty());
    expectRunsEnded(2);
}

// After a failure the run stays kShowingError, still running and still holding the pause, until
// its box is answered. Only then does it end and release the box.
TEST_F(QuickSaveLoadTest, AFailedQuickSaveEndsWhenItsBoxIsClosed) {
    // A holder whose record cannot be written, and the gate closing while
    // the confirmation is open: both fail the save.
    for (const bool gateCloses : {false, true}) {
        // In the gate case the holder has no fault, so the failure comes only from disabling
        // saveCommands after the confirmation opened.
        value_.saveFault = gateCloses ? velmarin::test::ValueHolder::Fault::None
                                      : velmarin::test::ValueHolder::Fault::IOError;
        ASSERT_TRUE(start(*quickSave_));
        if (gateCloses) proxy_->saveCommands().setEnabled(false);
        press(VK_RETURN);
        EXPECT_EQ(quickSave_->getRunState(), UserCmdQuickSave::kShowingError);
        ASSERT_NE(boxes_->live(), nullptr);
        EXPECT_EQ(boxes_->shown.back().text, u"Failed to save game!");
        EXPECT_EQ(boxes_->shown.back().flags, tov::MessageBoxBase::kOk);
        EXPECT_EQ(quickSave_->getConfirmWindow(), nullptr);
        EXPECT_TRUE(quickSave_->isRunning());
        EXPECT_EQ(pause_.pauseCount(), 1);
        boxes_->live()->answer(tov::MessageBoxBase::kResultOk);
        pump();
        EXPECT_FALSE(quickSave_->isRunning());
        EXPECT_EQ(quickSave_->getMessageBox(), nullptr);
        // The gate is reopened so the next pass can start.
        proxy_->saveCommands().setEnabled(true);
    }
    EXPECT_FALSE(lumo::io::fs::exists(quick(0)));
    expectRunsEnded(2);
}

// Built with no box factory: the failure cannot be shown, so the run returns to kIdle during the
// Enter press itself.
TEST_F(QuickSaveLoadTest, WithoutABoxAFailedQuickSaveEndsAtOnce) {
    auto quiet = std::make_shared<pwlsys::UserCmdQuickSave>(proxy_, &root_, pause_, nullptr);
    value_.saveFault = velmarin::test::ValueHolder::Fault::Runtime;
    ASSERT_TRUE(start(*quiet));
    press(VK_RETURN);
    EXPECT_FALSE(quiet->isRunning());
    EXPECT_EQ(quiet->getRunState(), UserCmdQuickSave::kIdle);
    expectRunsEnded(1);
}

// A second start and a start by name through the manager are both refused. A direct execute keeps
// the same confirmation and a single pause, and Escape then ends the one run.
TEST_F(QuickSaveLoadTest, StartingQuickSaveAgainWhileItAsksDoesNothing) {
    ASSERT_TRUE(start(*quickSave_));
    SaveConfirmWindow* confirm = quickSave_->getConfirmWindow();
    EXPECT_FALSE(start(*quickSave_));
    EXPECT_FALSE(commands_->executeUserCmd(u"QuickSave", std::any()));
    // Even a direct call leaves the run as it is.
    quickSave_->execute();
    pump();
    EXPECT_EQ(quickSave_->getConfirmWindow(), confirm);
    EXPECT_EQ(pause_.pauseCount(), 1);
    press(VK_ESCAPE);
    expectRunsEnded(1);
}

// One file: a date label replaces the drop-down, showing the same text as dateText, and the file's
// chapter is shown; Enter loads its value 42 without a box.
TEST_F(QuickSaveLoadTest, OneQuickSaveShowsItsDateWithoutADropDownAndEnterLoadsIt) {
    writeValue(quick(0), 42, kBaseDate, u"Only");
    value_.value = 5;
    ASSERT_TRUE(start(*quickLoad_));
    SaveConfirmWindow* confirm = quickLoad_->getConfirmWindow();
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(confirm->isSaveMode());
    EXPECT_EQ(confirm->getCaption().getText(), u"Quick Load Confirmation");
    EXPECT_EQ(confirm->getDateList(), nullptr);
    ASSERT_NE(confirm->getDateLabel(), nullptr);
    EXPECT_EQ(confirm->getDateLabel()->getText(), dateText(quick(0)));
    EXPECT_EQ(confirm->getChapterLabel().getText(), u"Only");
    EXPECT_EQ(pause_.pauseCount(), 1);
    press(VK_RETURN);
    EXPECT_EQ(value_.value, 42);
    EXPECT_EQ(quickLoad_->getConfirmWindow(), nullptr);
    EXPECT_TRUE(boxes_->shown.empty());
    expectRunsEnded(1);
}

// The order is by date, not by index: quick(1) at +300, quick(2) at +200, quick(0) at +100. The
// newest is chosen at first, with its chapter shown.
TEST_F(QuickSaveLoadTest, ThreeQuickSavesAreOfferedNewestFirst) {
    writeValue(quick(0), 10, kBaseDate + 100, u"Oldest");
    writeValue(quick(1), 11, kBaseDate + 300, u"Newest");
    writeValue(quick(2), 12, kBaseDate + 200, u"Middle");
    ASSERT_TRUE(start(*quickLoad_));
    SaveConfirmWindow* confirm = quickLoad_->getConfirmWindow();
    ASSERT_NE(confirm, nullptr);
    ASSERT_NE(confirm->getDateList(), nullptr);
    const lumo::zaf::DropDownList& list = *confirm->getDateList();
    ASSERT_EQ(list.getItemCount(), 3u);
    const std::u16string order[] = {quick(1), quick(2), quick(0)};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list.getItemText(i), dateText(order[i])) << i;
    EXPECT_EQ(confirm->getChosenPath(), quick(1));
    EXPECT_EQ(confirm->getChapterLabel().getText(), u"Newest");
    press(VK_RETURN);
    EXPECT_EQ(value_.value, 11);
    expectRunsEnded(1);
}

TEST_F(QuickSaveLoadTest, ACancelledQuickLoadLoadsNothingAndTheGameResumes) {
    writeValue(quick(0), 42, kBaseDate, u"Only");
    value_.value = 5;
    // The holder's load count must not move across both cancels.
    const int loads = value_.loads;
    for (const bool rightPress : {false, true}) {
        ASSERT_TRUE(start(*quickLoad_));
        cancel(*quickLoad_->getConfirmWindow(), rightPress);
        EXPECT_FALSE(quickLoad_->isRunning());
        EXPECT_EQ(quickLoad_->getConfirmWindow(), nullptr);
    }
    EXPECT_EQ(value_.value, 5);
    EXPECT_EQ(value_.loads, loads);
    EXPECT_TRUE(boxes_->shown.empty());
    expectRunsEnded(2);
}

// When the holder refuses its record, one OK box with the restart text is shown and the game is
// reset to value 0. The run ends without waiting for the box, which the command still holds.
TEST_F(QuickSaveLoadTest, AQuickSaveThatFailsToLoadSaysSoAndTheGameStartsOver) {
    writeValue(quick(0), 42, kBaseDate, u"Only");
    value_.value = 5;
    value_.loadFault = velmarin::test::ValueHolder::Fault::ReturnFalse;
    const int resets = value_.resets;
    ASSERT_TRUE(start(*quickLoad_));
    press(VK_RETURN);
    ASSERT_EQ(boxes_->shown.size(), 1u);
    EXPECT_EQ(boxes_->shown[0].text, u"Failed to load game.\nThe program will restart.");
    EXPECT_EQ(boxes_->shown[0].flags, tov::MessageBoxBase::kOk);
    EXPECT_GT(value_.resets, resets);
    EXPECT_EQ(value_.value, 0) << "reset";
    // The run does not wait for the box.
    EXPECT_FALSE(quickLoad_->isRunning());
    EXPECT_NE(quickLoad_->getMessageBox(), nullptr);
    expectRunsEnded(1);
}

TEST_F(QuickSaveLoadTest, WithNothingToOfferQuickLoadOnlySaysSo) {
    // No quick saves; then handed-over paths that name no readable game file.
    const std::string text = dir_.file("notes.txt");
    std::ofstream(text) << "not a saved game\n";
    velmarin::test::TempDir::makeFolder(dir_.file("folder.sdt"));
    // No argument with no quick saves, a text file, a folder named like a save, a missing file and
    // an empty string: each run ends at once with the same box, and the value stays 5.
    const std::any arguments[] = {std::any(), std::any(wide(text)), std::any(wide(dir_.file("folder.sdt"))),
                                  std::any(wide(dir_.file("missing.sdt"))), std::any(std::u16string())};
    int runs = 0;
    for (const std::any& argument : arguments) {
        value_.value = 5;
        ASSERT_TRUE(start(*quickLoad_, argument));
        ++runs;
        EXPECT_EQ(quickLoad_->getConfirmWindow(), nullptr);
        EXPECT_FALSE(quickLoad_->isRunning());
        // One more box per run, so each run shows exactly one.
        ASSERT_EQ(boxes_->shown.size(), static_cast<std::size_t>(runs));
        EXPECT_EQ(boxes_->shown.back().text, u"There are no quick saved data.");
        EXPECT_EQ(value_.value, 5);
        EXPECT_FALSE(quickLoad_->getPathArgument().has_value()) << "the argument serves one run";
    }
    expectRunsEnded(runs);
}

TEST_F(QuickSaveLoadTest, OnlyAPathArgumentIsTakenAndItServesOneRun) {
    writeValue(quick(0), 42, kBaseDate, u"Quick");
    writeValue(manager_->makeSlotFilePath(3), 33, kBaseDate + 10, u"Slot");
    const std::u16string slot = manager_->makeSlotFilePath(3);
    // Other kinds of value leave the quick saves on offer.
    for (const std::any& other : {std::any(std::string("/x/slot003.sdt")), std::any(slot.c_str()), std::any(7)}) {
        ASSERT_TRUE(start(*quickLoad_, other));
        EXPECT_EQ(quickLoad_->getConfirmWindow()->getChosenPath(), quick(0));
        press(VK_ESCAPE);
    }
    // A later path replaces an earlier one; a value of another kind leaves it.
    quickLoad_->setArgument(std::any(quick(0)));
    quickLoad_->setArgument(std::any(slot));
    ASSERT_TRUE(start(*quickLoad_, std::any(7)));
    EXPECT_EQ(quickLoad_->getConfirmWindow()->getChosenPath(), slot);
    EXPECT_EQ(quickLoad_->getConfirmWindow()->getDateList(), nullptr);
    EXPECT_EQ(quickLoad_->getConfirmWindow()->getChapterLabel().getText(), u"Slot");
    press(VK_RETURN);
    EXPECT_EQ(value_.value, 33);
    ASSERT_TRUE(start(*quickLoad_));
    EXPECT_EQ(quickLoad_->getConfirmWindow()->getChosenPath(), quick(0));
    press(VK_ESCAPE);
    // Five runs: the three other kinds, the path run and the last one.
    expectRunsEnded(5);
}

TEST_F(QuickSaveLoadTest, APathHandedOverByASecondCopyIsOfferedAndLoaded) {
    // Folders named in Japanese and with a byte that is not UTF-8; the path
    // travels as the second copy sends it and the first receives it.
    tov::AppExternalCommandReceiver receiver(nullptr, commands_);
    const std::string folders[] = {dir_.file("セーブ"), dir_.file("bad\xff" "name")};
    std::int32_t value = 60;
    for (const std::string& folder : folders) {
        velmarin::test::TempDir::makeFolder(folder);
        const std::u16string path = lumo::text::decodeFileName(folder + "/スロット1.sdt");
        // Pre-increment gives 61, then 62, so each load shows the value of its own file.
        writeValue(path, ++value, kBaseDate, u"Handed");
        value_.value = 5;
        const std::vector<std::uint8_t> payload = tov::makeHandOverPayload(u"QuickLoad", path);
        receiver.onPayload(payload.data(), payload.size());
        pump();
        ASSERT_NE(quickLoad_->getConfirmWindow(), nullptr) << folder;
        EXPECT_EQ(quickLoad_->getConfirmWindow()->getChosenPath(), path);
        EXPECT_EQ(quickLoad_->getConfirmWindow()->getChapterLabel().getText(), u"Handed");
        press(VK_RETURN);
        EXPECT_EQ(value_.value, value) << folder;
    }
    // A path that names no game file.
    const std::vector<std::uint8_t> payload = tov::makeHandOverPayload(u"QuickLoad", wide(dir_.file("nothing.sdt")));
    // A path naming no file ends with the no quick saved data box and loads nothing.
    receiver.onPayload(payload.data(), payload.size());
    pump();
    EXPECT_EQ(quickLoad_->getConfirmWindow(), nullptr);
    ASSERT_FALSE(boxes_->shown.empty());
    EXPECT_EQ(boxes_->shown.back().text, u"There are no quick saved data.");
    EXPECT_EQ(value_.value, value);
    pump();
    EXPECT_EQ(pause_.pauseCount(), 0);
    // Three runs came from the hand-overs, two loads and one failure. Each paused and resumed
    // once, and no pause is left.
    EXPECT_EQ(pauses_.paused, 3);
    EXPECT_EQ(pauses_.resumed, 3);
}

// The quick load started while the quick save was asking ends at once, having nothing to offer, so
// one pause remains. Removing a running command from the manager and dropping it releases its
// pause.
TEST_F(QuickSaveLoadTest, DestroyingACommandMidRunEndsItsPause) {
    ASSERT_TRUE(start(*quickSave_));
    ASSERT_TRUE(start(*quickLoad_));
    EXPECT_EQ(pause_.pauseCount(), 1) << "no quick saves: the load ended at once";
    commands_->removeUserCmd(quickSave_);
    quickSave_.reset();
    EXPECT_EQ(pause_.pauseCount(), 0);
    writeValue(quick(0), 42, kBaseDate, u"Only");
    ASSERT_TRUE(start(*quickLoad_));
    EXPECT_EQ(pause_.pauseCount(), 1);
    commands_->removeUserCmd(quickLoad_);
    quickLoad_.reset();
    EXPECT_EQ(pause_.pauseCount(), 0);
}

}  // namespace
