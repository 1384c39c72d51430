// The save and load window over real save files: the page it opens on, the
// slots laid out alike in both modes, the newest-save mark, enabling by
// mode, saving through the confirmation,
// deleting, moving and copying with their questions, the missing-features
// box, the info tip and the ways it closes.

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/i18n/TextDomain.h"
#include "platform/io/FileSystem.h"
#include "platform/util/IntToWString.h"
#include "save/features/FeatureMap.h"
#include "tests/save/window/SaveWindowFixture.h"
#include "tests/support/RectPrint.h"
#include "toolkit/widgets/Buttons.h"
#include "toolkit/widgets/EditBox.h"
#include "toolkit/widgets/TextLabel.h"

namespace {

using velmarin::test::pump;
using pwlsys::SaveWindow;
using velmarin::test::readAll;
using velmarin::test::wide;

// Adds two helpers to the shared save-window fixture. markedSlots reads only the window's current
// page, so a mark on any other page never shows in its result.
class SaveWindowTest : public savetest::SaveWindowFixture {
protected:
    // The slots of the current page that show the newest-save mark.
    std::vector<std::int32_t> markedSlots() const {
        // Each page-relative index becomes a slot number at nine slots a page. On page 14, index 4
        // gives 14 * 9 + 4 = 130, the numbering the expectations use.
        std::vector<std::int32_t> marked;
        for (std::int32_t i = 0; i < SaveWindow::kSlotsPerPage; ++i)
            if (window().getSlotButton(i).isLatest()) marked.push_back(window().getPage() * 9 + i);
        return marked;
    }
    // Asks the file system at the manager's path for the slot, so the answer does not depend on
    // what the window has shown.
    bool fileExists(std::int32_t slot) const { return lumo::io::fs::exists(manager_->makeSlotFilePath(slot)); }
};

TEST_F(SaveWindowTest, WithoutSavesItOpensOnTheFirstPageWithEverySlotEmpty) {
    for (const bool saveMode : {true, false}) {
        SaveWindow& w = openWindow(saveMode);
        EXPECT_EQ(w.getPage(), 0);
        // -1 means no numbered slot holds a save.
        EXPECT_EQ(w.getLatestSlot(), -1);
        EXPECT_EQ(w.getPageGroup().getSelectedIndex(), 0);
        for (std::int32_t i = 0; i < SaveWindow::kSlotsPerPage; ++i) {
            const pwlsys::SaveSlotButton& slot = w.getSlotButton(i);
            EXPECT_FALSE(slot.hasData());
            EXPECT_FALSE(slot.isLatest());
            EXPECT_FALSE(slot.getDateLabel().isVisible());
            // Save mode offers every slot; load mode none.
            EXPECT_EQ(const_cast<pwlsys::SaveSlotButton&>(slot).getModel().isEnabled(), saveMode);
        }
        // The save-on-exit button is null in the save window and exists in the load window. The
        // dereferences below therefore stay inside the load-mode branch.
        EXPECT_EQ(w.getSaveOnExitButton() == nullptr, saveMode);
        if (!saveMode) {
            // With no saves written, both of the load window's own slots are disabled as well.
            EXPECT_FALSE(w.getSaveOnExitButton()->getModel().isEnabled());
            EXPECT_FALSE(w.getQuickButton()->getModel().isEnabled());
        }
        // Both the window and its info tip take a different id in each mode.
        EXPECT_EQ(w.getId(), saveMode ? "save-window" : "load-window");
        EXPECT_EQ(w.getInfoTip().getId(), saveMode ? "save-info-tip" : "load-info-tip");
    }
}

// Under the built-in sheet the nine slots stand three by three at the same
// places in both windows, and the load window's two slots that are not
// numbered stand in a column to the right of them, each with its caption;
// the numbered ones have none. Both windows fit the 640 x 480 screen.
TEST_F(SaveWindowTest, BothWindowsLayTheSlotsOutThreeByThreeAndTheLoadWindowNamesItsOwnTwo) {
    // A component's place in its parent and its size.
    const auto placeOf = [](const lumo::imagecompo::Component& c) {
        // The position comes from getX and getY; the bounds supply only the size.
        return lumo::Rect{c.getX(), c.getY(), c.getBounds().width, c.getBounds().height};
    };
    // Indexed by the bool saveMode: placed[true] holds the save window's slots and placed[false]
    // the load window's.
    std::vector<lumo::Rect> placed[2];
    for (const bool saveMode : {true, false}) {
        SCOPED_TRACE(saveMode ? "save window" : "load window");
        SaveWindow& w = openWindow(saveMode);
        for (std::int32_t i = 0; i < SaveWindow::kSlotsPerPage; ++i) {
            const pwlsys::SaveSlotButton& slot = w.getSlotButton(i);
            placed[saveMode].push_back(placeOf(slot));
            EXPECT_FALSE(slot.getCaptionLabel().isVisible()) << i;
        }
        const lumo::Rect window = placeOf(w);
        EXPECT_TRUE(window.x >= 0 && window.y >= 0 && window.x + window.width <= 640 &&
                    window.y + window.height <= 480)
            << window.x << ", " << window.y << ", " << window.width << " x " << window.height;
    }
    // Every slot sits at the same place in both modes.
    EXPECT_EQ(placed[false], placed[true]);
    const std::vector<lumo::Rect>& slots = placed[true];
    std::int32_t gridRight = 0;
    for (std::int32_t i = 0; i < SaveWindow::kSlotsPerPage; ++i) {
        // i / 3 * 3 is the first slot of i's row and i % 3 the top slot of its column. For i = 7
        // these are slots 6 and 1.
        EXPECT_EQ(slots[i].y, slots[i / 3 * 3].y) << i << " shares its row";
        EXPECT_EQ(slots[i].x, slots[i % 3].x) << i << " shares its column";
        if (i % 3 != 0) {
            // Neighbours in a row may touch but must not overlap; the same holds down a column
            // below.
            EXPECT_GE(slots[i].x, slots[i - 1].x + slots[i - 1].width) << i;
        }
        if (i >= 3) {
            EXPECT_GE(slots[i].y, slots[i - 3].y + slots[i - 3].height) << i;
        }
        // gridRight ends as the rightmost edge of the grid, and the load window's own buttons must
        // start at or beyond it.
        gridRight = std::max(gridRight, slots[i].x + slots[i].width);
    }

    // The loop opened the load window last, so window() here is the one with the two extra slots.
    const SaveWindow& w = window();
    const pwlsys::SaveSlotButton* own[] = {w.getSaveOnExitButton(), w.getQuickButton()};
    const char* captions[] = {pwlsys::kSaveOnExitCaption, pwlsys::kQuickCaption};
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_NE(own[i], nullptr);
        EXPECT_GE(own[i]->getX(), gridRight) << i;
        EXPECT_TRUE(own[i]->getCaptionLabel().isVisible()) << i;
        EXPECT_GT(own[i]->getCaptionLabel().getBounds().height, 0) << i;
        EXPECT_EQ(own[i]->getCaptionLabel().getText(), lumo::i18n::translate(captions[i]));
    }
    // Both own buttons share a column, with the quick slot wholly below save-on-exit.
    EXPECT_EQ(own[0]->getX(), own[1]->getX());
    EXPECT_GE(own[1]->getY(), own[0]->getY() + own[0]->getBounds().height);
}

// Slot 130 is the newest, so the window opens on page 130 / 9 = 14 and the mark lands on index 4
// there.
TEST_F(SaveWindowTest, TheNewestSaveChoosesThePageAndCarriesTheMark) {
    writeSave(3, kBaseDate + 10);
    writeSave(130, kBaseDate + 50);
    writeSave(131, kBaseDate + 20);
    SaveWindow& w = openWindow(false);
    EXPECT_EQ(w.getPage(), 14);
    EXPECT_EQ(w.getLatestSlot(), 130);
    EXPECT_EQ(w.getLatestDate(), kBaseDate + 50);
    EXPECT_EQ(markedSlots(), std::vector<std::int32_t>{130});
    // The page tabs follow the page that was chosen.
    EXPECT_EQ(w.getPageGroup().getSelectedIndex(), 14);
    // Slots holding a save load; the rest are off.
    EXPECT_TRUE(w.getSlotButton(4).getModel().isEnabled());
    // Index 6 on page 14 is slot 132, which has no file.
    EXPECT_FALSE(w.getSlotButton(6).getModel().isEnabled());
}

// Slots 20 and 24 share the newest date and slot 25 is one second older. All three sit on page 2,
// which holds slots 18 to 26.
TEST_F(SaveWindowTest, TwoSavesOfTheNewestDateAreBothMarked) {
    writeSave(20, kBaseDate + 50);
    writeSave(24, kBaseDate + 50);
    writeSave(25, kBaseDate + 49);
    SaveWindow& w = openWindow(true);
    EXPECT_EQ(w.getLatestSlot(), 20);  // the lower slot among equals
    EXPECT_EQ(w.getPage(), 2);
    EXPECT_EQ(markedSlots(), (std::vector<std::int32_t>{20, 24}));
}

// The confirmation caption is the slot number padded to three digits, so slot 7 shows "007".
TEST_F(SaveWindowTest, SavingIntoSlot7TitlesTheConfirmation007AndWritesItsFile) {
    SaveWindow& w = openWindow(true);
    clickSlot(7);
    pwlsys::SaveConfirmWindow* confirm = w.getConfirmWindow();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->getCaption().getText(), u"007");
    EXPECT_TRUE(confirm->isSaveMode());
    // While the question is open the window reports kQuestionPending and stops accepting input.
    EXPECT_EQ(w.getPending(), SaveWindow::kQuestionPending);
    EXPECT_FALSE(w.isAccepting());
    // Nothing else is taken while it is open.
    w.actionPerformed(lumo::core::ActionEvent{nullptr, 0, SaveWindow::kCommandFirstSlot + 2, 0, 0});
    // The click on slot 2 was ignored: the same confirmation stays up with its caption unchanged.
    EXPECT_EQ(w.getConfirmWindow(), confirm);
    EXPECT_EQ(confirm->getCaption().getText(), u"007");

    // The comment typed into the confirmation reaches both the written file and the slot button.
    confirm->setComment(u"at the gate");
    press(VK_RETURN);
    EXPECT_EQ(w.getPending(), SaveWindow::kNothingPending);
    EXPECT_TRUE(w.isAccepting());
    EXPECT_EQ(w.getConfirmWindow(), nullptr);
    EXPECT_TRUE(w.isClosable());
    // Slot files are named slotNNN.sdt in the fixture's directory.
    EXPECT_TRUE(lumo::io::fs::exists(wide(dir_.file("slot007.sdt"))));
    // After the save, the slot button is refreshed and the newest-save mark moves to it.
    EXPECT_TRUE(w.getSlotButton(7).hasData());
    EXPECT_TRUE(w.getSlotButton(7).isLatest());
    EXPECT_EQ(w.getSlotButton(7).getComment(), u"at the gate");
    EXPECT_EQ(w.getLatestSlot(), 7);
}

// Escape is one of the two outcomes checked here; a save that fails is the other.
TEST_F(SaveWindowTest, ACancelledOrRefusedSaveWritesNothing) {
    SaveWindow& w = openWindow(true);
    clickSlot(1);
    ASSERT_NE(w.getConfirmWindow(), nullptr);
    press(VK_ESCAPE);
    EXPECT_FALSE(fileExists(1));
    EXPECT_TRUE(w.isClosable());
    EXPECT_EQ(w.getPending(), SaveWindow::kNothingPending);

    // With the save commands disabled, Return still goes through the question but the save fails.
    // The window shows one error box and stays in kErrorPending until that box is answered.
    proxy_->saveCommands().setEnabled(false);
    clickSlot(1);
    press(VK_RETURN);
    EXPECT_FALSE(fileExists(1));
    ASSERT_EQ(boxes_->shown.size(), 1u);
    EXPECT_EQ(boxes_->shown[0].text, u"Failed to save game.");
    EXPECT_EQ(w.getPending(), SaveWindow::kErrorPending);
    boxes_->live()->answer(tov::MessageBoxBase::kResultOk);
    pump();
    EXPECT_EQ(w.getPending(), SaveWindow::kNothingPending);
    // Answering the error box gives input back to the window.
    EXPECT_TRUE(w.isAccepting());
    EXPECT_TRUE(w.isClosable());
}

TEST_F(SaveWindowTest, LoadingASlotClosesTheWindow) {
    writeSave(5, kBaseDate, u"Loaded");
    // Setting 99 first shows the load really ran: after it, value_ reads 7.
    value_.value = 99;
    SaveWindow& w = openWindow(false);
    clickSlot(5);
    ASSERT_NE(w.getConfirmWindow(), nullptr);
    EXPECT_EQ(w.getConfirmWindow()->getCaption().getText(), u"005");
    EXPECT_EQ(w.getConfirmWindow()->getChapterLabel().getText(), u"Loaded");
    press(VK_RETURN);
    // A completed load closes the window.
    EXPECT_FALSE(w.isClosable());
    EXPECT_EQ(value_.value, 7);
}

// The quick slot shows the quick save with the newest date. Here that is index 1, even though
// index 0 also exists.
TEST_F(SaveWindowTest, TheQuickSlotIsTheNewestQuickSave) {
    writeSaveAt(manager_->makeQuickSaveFilePath(0), kBaseDate + 1, u"older", u"", 0xFF000000u, {});
    writeSaveAt(manager_->makeQuickSaveFilePath(1), kBaseDate + 2, u"newer", u"", 0xFF000000u, {});
    SaveWindow& w = openWindow(false);
    EXPECT_EQ(w.getSlotPath(SaveWindow::kQuickSlot), manager_->makeQuickSaveFilePath(1));
    ASSERT_TRUE(w.getQuickButton()->hasData());
    EXPECT_EQ(w.getQuickButton()->getChapter(), u"newer");
    EXPECT_FALSE(w.getQuickButton()->isLatest());  // the mark is for numbered slots
    clickOn(*w.getQuickButton());
    ASSERT_NE(w.getConfirmWindow(), nullptr);
    // The quick slot's confirmation is titled with words instead of a three-digit number.
    EXPECT_EQ(w.getConfirmWindow()->getCaption().getText(), u"Quick Load");
}

// The dates are +1, +5 and +3, so the mark starts on slot 1 and, once slot 1 is deleted, moves to
// slot 2.
TEST_F(SaveWindowTest, DeleteAsksThenRemovesExactlyThatSlotAndMovesTheMark) {
    writeSave(0, kBaseDate + 1);
    writeSave(1, kBaseDate + 5);
    writeSave(2, kBaseDate + 3);
    SaveWindow& w = openWindow(false);
    EXPECT_EQ(markedSlots(), std::vector<std::int32_t>{1});
    chooseMode("menu-item-delete");
    EXPECT_EQ(w.getMode(), SaveWindow::kModeDelete);

    clickSlot(1);
    ASSERT_EQ(boxes_->shown.size(), 1u);
    EXPECT_EQ(boxes_->shown[0].text, u"削除します。よろしいですか？");
    EXPECT_EQ(boxes_->shown[0].flags, tov::MessageBoxBase::kYesNo);
    // Answering No leaves the file in place.
    boxes_->live()->answer(tov::MessageBoxBase::kResultNo);
    pump();
    EXPECT_TRUE(fileExists(1));

    clickSlot(1);
    boxes_->live()->answer(tov::MessageBoxBase::kResultYes);
    pump();
    EXPECT_FALSE(fileExists(1));
    EXPECT_TRUE(fileExists(0));
    EXPECT_TRUE(fileExists(2));
    EXPECT_EQ(markedSlots(), std::vector<std::int32_t>{2});
    // In delete mode an empty slot cannot be clicked.
    EXPECT_FALSE(w.getSlotButton(1).getModel().isEnabled());
    EXPECT_EQ(w.getPending(), SaveWindow::kNothingPending);
}

// Slot 1 is a symbolic link to slot 0's file.
TEST_F(SaveWindowTest, DeleteRemovesALinkButNotWhatItPointsTo) {
    writeSave(0, kBaseDate);
    ASSERT_EQ(symlink(slotFile(0).c_str(), slotFile(1).c_str()), 0);
    SaveWindow& w = openWindow(false);
    chooseMode("menu-item-delete");
    clickSlot(1);
    boxes_->live()->answer(tov::MessageBoxBase::kResultYes);
    pump();
    // The link is gone from slot 1's path, while slot 0's file, its target, remains.
    EXPECT_FALSE(lumo::io::fs::isSymbolicLink(manager_->makeSlotFilePath(1)));
    EXPECT_TRUE(fileExists(0));
    EXPECT_EQ(w.getPending(), SaveWindow::kNothingPending);
}

// Slot 12 is the newest, so the window opens on page 1 and page 0 has to be chosen by hand.
TEST_F(SaveWindowTest, CopyToAnotherPageAsksBeforeOverwritingAndNoKeepsThePick) {
    writeSave(3, kBaseDate + 1, u"three");
    writeSave(12, kBaseDate + 2, u"twelve");
    const auto twelve = readAll(slotFile(12));
    SaveWindow& w = openWindow(true);
    EXPECT_EQ(w.getPage(), 1);
    choosePage(0);
    EXPECT_EQ(w.getPage(), 0);
    chooseMode("menu-item-copy");
    clickSlot(3);
    EXPECT_EQ(w.getSource(), 3);
    // The picked source stays selected, and every slot becomes a possible target.
    EXPECT_TRUE(w.getSlotButton(3).getModel().isSelected());
    // With a source picked every slot takes the target.
    EXPECT_TRUE(w.getSlotButton(8).getModel().isEnabled());

    // Changing page keeps the picked source.
    choosePage(1);
    EXPECT_EQ(w.getSource(), 3);
    clickSlot(3);  // slot 12
    ASSERT_EQ(boxes_->shown.size(), 1u);
    EXPECT_EQ(boxes_->shown[0].text, u"コピー先にデータがあります。\n上書きしますが、よろしいですか？");
    // Answering No keeps both the pick and the target file's bytes.
    boxes_->live()->answer(tov::MessageBoxBase::kResultNo);
    pump();
    EXPECT_EQ(w.getSource(), 3);
    EXPECT_EQ(readAll(slotFile(12)), twelve);

    clickSlot(3);
    boxes_->live()->answer(tov::MessageBoxBase::kResultYes);
    // Answering Yes copies the bytes and clears the pick.
    pump();
    EXPECT_EQ(w.getSource(), -1);
    EXPECT_EQ(readAll(slotFile(12)), readAll(slotFile(3)));
    // On page 1, button 3 is slot 12, which now shows the copied chapter.
    EXPECT_EQ(w.getSlotButton(3).getChapter(), u"three");
}

// The target here is an empty slot.
TEST_F(SaveWindowTest, MoveToAnEmptySlotNeedsNoQuestion) {
    writeSave(0, kBaseDate + 1, u"zero");
    const auto zero = readAll(slotFile(0));
    SaveWindow& w = openWindow(false);
    chooseMode("menu-item-move");
    // Before a source is picked, move mode leaves empty slots disabled.
    EXPECT_FALSE(w.getSlotButton(5).getModel().isEnabled());
    clickSlot(0);
    clickSlot(5);
    EXPECT_TRUE(boxes_->shown.empty());
    EXPECT_FALSE(fileExists(0));
    EXPECT_EQ(readAll(slotFile(5)), zero);
    EXPECT_EQ(w.getSource(), -1);
    // Between numbered slots the newest date stays, so the mark follows it.
    EXPECT_EQ(markedSlots(), std::vector<std::int32_t>{5});
}

// The quick slot holds data, so moving onto it asks the overwrite question.
TEST_F(SaveWindowTest, MovingASlotOntoTheQuickSlotReplacesTheNewestQuickSave) {
    writeSave(0, kBaseDate + 9, u"zero");
    writeSaveAt(manager_->makeQuickSaveFilePath(0), kBaseDate + 1, u"older", u"", 0xFF000000u, {});
    writeSaveAt(manager_->makeQuickSaveFilePath(1), kBaseDate + 2, u"newer", u"", 0xFF000000u, {});
    const auto zero = readAll(slotFile(0));
    SaveWindow& w = openWindow(false);
    chooseMode("menu-item-move");
    clickSlot(0);
    clickOn(*w.getQuickButton());
    ASSERT_EQ(boxes_->shown.size(), 1u);
    EXPECT_EQ(boxes_->shown[0].text, u"移動先にデータがあります。\n上書きしますが、よろしいですか？");
    boxes_->live()->answer(tov::MessageBoxBase::kResultYes);
    pump();
    // The moved bytes replace the newest quick save, index 1. encodeFileName turns the wide path
    // into the form readAll takes.
    EXPECT_EQ(readAll(lumo::text::encodeFileName(manager_->makeQuickSaveFilePath(1))), zero);
    EXPECT_FALSE(fileExists(0));
    // The newest save left the numbered slots.
    EXPECT_EQ(w.getLatestSlot(), -1);
    EXPECT_EQ(w.getQuickButton()->getChapter(), u"zero");
}

// Clicking the source a second time clears the pick; the third click picks it again.
TEST_F(SaveWindowTest, PickingTheSourceAgainClearsItAndTheRightButtonThenCloses) {
    writeSave(0, kBaseDate);
    SaveWindow& w = openWindow(false);
    chooseMode("menu-item-move");
    clickSlot(0);
    EXPECT_EQ(w.getSource(), 0);
    clickSlot(0);
    EXPECT_EQ(w.getSource(), -1);
    clickSlot(0);
    // A right press first drops the pick, the next closes.
    clickOn(w.getSlotButton(4), true);
    EXPECT_EQ(w.getSource(), -1);
    EXPECT_TRUE(w.isClosable());
    // With nothing picked, a right press closes the window.
    clickOn(w.getSlotButton(4), true);
    EXPECT_FALSE(w.isClosable());
}

// Any change of mode drops the pick and its selection.
TEST_F(SaveWindowTest, LeavingMoveOrCopyDropsThePick) {
    writeSave(0, kBaseDate);
    SaveWindow& w = openWindow(false);
    chooseMode("menu-item-copy");
    clickSlot(0);
    chooseMode("menu-item-delete");
    EXPECT_EQ(w.getSource(), -1);
    EXPECT_FALSE(w.getSlotButton(0).getModel().isSelected());
}

TEST_F(SaveWindowTest, ASaveNeedingAMissingFeatureShowsTheFeaturesBoxAndNoConfirmation) {
    // The save needs "voices" and "epilogue", and both are missing.
    writeSave(2, kBaseDate, u"Extra", u"", 0xFF000000u, {u"voices", u"epilogue"});
    SaveWindow& w = openWindow(false);
    clickSlot(2);
    EXPECT_EQ(w.getConfirmWindow(), nullptr);
    EXPECT_EQ(w.getPending(), SaveWindow::kErrorPending);
    ASSERT_EQ(boxes_->shown.size(), 1u);
    // The box lists epilogue before voices, the reverse of the order in which they were written.
    EXPECT_EQ(boxes_->shown[0].text,
              u"The following features are not available. Please make sure the feature is installed.\n\n"
              u" - epilogue\n - voices\n");
    // Only an OK button is offered. No confirmation opens, so nothing is loaded.
    EXPECT_EQ(boxes_->shown[0].flags, tov::MessageBoxBase::kOk);
    boxes_->live()->answer(tov::MessageBoxBase::kResultOk);
    pump();
    EXPECT_EQ(w.getPending(), SaveWindow::kNothingPending);
    EXPECT_TRUE(w.isClosable());
    EXPECT_EQ(value_.value, 7);
}

TEST_F(SaveWindowTest, TheInfoTipShows300msAfterThePointerRests) {
    writeSave(0, kBaseDate, u"The Bridge", u"storm ahead");
    SaveWindow& w = openWindow(true);
    const pwlsys::SaveSlotButton& slot = w.getSlotButton(0);
    // The root's origin in the slot's coordinates is the negative of the slot's place in the root.
    // -p + 10 therefore puts the pointer 10 pixels inside the slot.
    const lumo::imagecompo::Point p = slot.convertPointFromRoot(0, 0);
    root_.mouseMove(-p.x + 10, -p.y + 10, 0);
    pump();
    const std::int64_t start = nowMs();
    // At 299 ms the tip is still hidden; at 300 ms it shows.
    advanceTo(start + 299);
    EXPECT_FALSE(w.getInfoTip().isVisible());
    advanceTo(start + 300);
    EXPECT_TRUE(w.getInfoTip().isVisible());
    EXPECT_EQ(w.getInfoTip().getChapterText(), u"The Bridge");
    EXPECT_EQ(w.getInfoTip().getCommentText(), u"storm ahead");
    // The tip's parent is the root, so its x and y below are root coordinates.
    EXPECT_EQ(w.getInfoTip().getParent(), &root_);
    // Centred over the slot, its bottom 20 pixels below the slot's top.
    const lumo::Rect& tip = w.getInfoTip().getBounds();
    // For a slot 180 wide and a tip 100 wide, the tip's x is slotX + 90 - 50.
    EXPECT_EQ(w.getInfoTip().getX(), -p.x + slot.getBounds().width / 2 - tip.width / 2);
    EXPECT_EQ(w.getInfoTip().getY() + tip.height, -p.y + 20);

    // Onto an empty slot: gone.
    const lumo::imagecompo::Point q = w.getSlotButton(1).convertPointFromRoot(0, 0);
    // The pointer rests on slot 1, which is empty; even after 400 ms no tip shows.
    root_.mouseMove(-q.x + 10, -q.y + 10, 0);
    pump();
    advanceTo(nowMs() + 400);
    EXPECT_FALSE(w.getInfoTip().isVisible());
}

// Escape closes the save window, and the close button closes the load window.
TEST_F(SaveWindowTest, EscapeAndTheCloseButtonClose) {
    SaveWindow& w = openWindow(true);
    press(VK_ESCAPE);
    EXPECT_FALSE(w.isClosable());
    SaveWindow& v = openWindow(false);
    clickOn(v.getCloseButton());
    EXPECT_FALSE(v.isClosable());
}

TEST_F(SaveWindowTest, PageCaptionsCountFromOne) {
    SaveWindow& w = openWindow(true);
    for (std::int32_t p = 0; p < SaveWindow::kPageCount; ++p) {
        auto* button = dynamic_cast<lumo::zaf::RadioButton*>(w.getPageGroup().getButton(p));
        ASSERT_NE(button, nullptr);
        // Page p is captioned p + 1, so the first tab reads "1".
        EXPECT_EQ(button->getText(), lumo::util::intToWString(p + 1, 0, u' '));
    }
    choosePage(14);
    EXPECT_EQ(w.getPage(), 14);
    // Slot 134 is the last one on page 14 (14 * 9 + 8). Slot 135 and slot -1 lie outside the range
    // and give an empty path.
    EXPECT_EQ(w.getSlotPath(134), manager_->makeSlotFilePath(134));
    EXPECT_EQ(w.getSlotPath(135), u"");
    EXPECT_EQ(w.getSlotPath(-1), u"");
}

}  // namespace
