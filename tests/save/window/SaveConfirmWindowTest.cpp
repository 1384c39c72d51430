// The confirmation window of one save or load: what it shows of a summary,
// the comment's limit, the date list of several quick saves with its
// preview, the clock of save mode, and the ways it closes.

#include <gtest/gtest.h>

#include "tests/save/window/SaveWindowFixture.h"
#include "toolkit/widgets/Buttons.h"
#include "toolkit/widgets/DropDownList.h"
#include "toolkit/widgets/EditBox.h"
#include "toolkit/widgets/ImageLabel.h"
#include "toolkit/widgets/ListBox.h"
#include "toolkit/widgets/TextLabel.h"

namespace {

using velmarin::test::pump;
using pwlsys::SaveConfirmWindow;

// Each test builds its confirmation window through make(); the previous window, if any, is closed
// and released first.
class SaveConfirmWindowTest : public savetest::SaveWindowFixture {
protected:
    // Drops the window here so that it is closed and released while the base fixture's root still
    // exists.
    ~SaveConfirmWindowTest() override { drop(); }

    SaveConfirmWindow& make(bool saveMode) {
        drop();
        // The window is created on the fixture's root and reads summaries through the fixture's
        // manager.
        confirm_ = new SaveConfirmWindow(&root_, saveMode, manager_.get());
        // Every close of the window adds one to closes_.count.
        confirm_->addFrameListener(&closes_, &Closes::onClosed);
        return *confirm_;
    }
    // Closes the window only when it can still be closed, pumps so the close takes effect, and
    // then releases it. Clearing the pointer makes a second drop do nothing.
    void drop() {
        if (!confirm_) return;
        if (confirm_->isClosable()) confirm_->close();
        pump();
        confirm_->release();
        confirm_ = nullptr;
    }
    // Three quick saves, newest first as the manager lists them.
    std::vector<SaveConfirmWindow::Entry> threeQuickSaves() {
        // Quick save i is dated kBaseDate + 300 - 100 * i, so slot 0 at +300 is the newest and
        // slot 2 at +100 the oldest. The chapter names let later checks tell which entry the
        // window is showing.
        const std::u16string chapters[] = {u"Newest", u"Middle", u"Oldest"};
        for (int i = 0; i < 3; ++i)
            writeSaveAt(manager_->makeQuickSaveFilePath(i), kBaseDate + 300 - 100 * i, chapters[i], u"", 0xFF336699u,
                        {});
        auto entries = manager_->listQuickSaves();
        // Uses EXPECT rather than ASSERT because a gtest fatal assertion can only be used in a
        // function that returns void.
        EXPECT_EQ(entries.size(), 3u);
        return entries;
    }

    struct Closes : lumo::core::MemFunEventListener {
        void onClosed(const lumo::zaf::FrameEvent&) { ++count; }
        int count = 0;
    } closes_;
    SaveConfirmWindow* confirm_ = nullptr;
};

TEST_F(SaveConfirmWindowTest, ShowsTheSummaryOfAFile) {
    writeSave(4, kBaseDate, u"The Bridge", u"before the storm", 0xFF20C040u);
    SaveConfirmWindow& w = make(false);
    ASSERT_TRUE(w.showFileSummary(*manager_, manager_->makeSlotFilePath(4)));
    EXPECT_EQ(w.getChapterLabel().getText(), u"The Bridge");
    EXPECT_EQ(w.getComment(), u"before the storm");
    EXPECT_EQ(w.getDateLabel()->getText(), tov::formatSummaryDate(std::make_shared<tov::ContextSummaryDate>(
                                                                      lumo::util::TimeStamp{kBaseDate})
                                                                      .get()));
    ASSERT_NE(w.getThumbnailLabel().getImage(), nullptr);
    // The thumbnail has the fixture picture's width of 112.
    EXPECT_EQ(w.getThumbnailLabel().getImage()->getWidth(), 112);
    // A load-mode window has no comment edit; only save mode creates one.
    EXPECT_EQ(w.getCommentEdit(), nullptr);
    EXPECT_EQ(w.getOkButton().getText(), u"Load");

    // Slot 5 was never written, so there is no summary to show.
    EXPECT_FALSE(w.showFileSummary(*manager_, manager_->makeSlotFilePath(5)));
}

TEST_F(SaveConfirmWindowTest, MissingItemsLeaveTheirFieldsAndTheDateShowsItsPlaceholder) {
    SaveConfirmWindow& w = make(false);
    w.getChapterLabel().setText(u"kept");
    tov::ContextSummary summary;
    // The chapter is an integer here rather than a string, so the label keeps its earlier text.
    // There is no date item, so the date label falls back to its placeholder.
    summary.append("chapter", std::make_shared<tov::ContextSummaryInt>(3));  // another kind
    w.showSummary(summary);
    EXPECT_EQ(w.getChapterLabel().getText(), u"kept");
    EXPECT_EQ(w.getDateLabel()->getText(), u"----/--/-- --:--:--");
}

TEST_F(SaveConfirmWindowTest, TheCommentKeepsItsFirst24CodePoints) {
    SaveConfirmWindow& w = make(true);
    ASSERT_NE(w.getCommentEdit(), nullptr);
    // 30 code points, two of them outside the basic plane.
    std::u16string thirty = u"\U0001F600\U0001F601";
    // Adds 28 letters, a to z and then a and b. With the two emoji, each taking two UTF-16 units,
    // that makes 30 code points in 32 units.
    for (int i = 0; i < 28; ++i) thirty += static_cast<char16_t>(u'a' + i % 26);
    w.setComment(thirty);
    EXPECT_EQ(w.getCommentEdit()->getLength(), 24u);
    // The first 24 code points are the two emoji (4 units) and 22 letters, which come to 26 units.
    // The edit's length of 24 is therefore counted in code points.
    EXPECT_EQ(w.getComment(), thirty.substr(0, 26));  // 24 code points, 26 units
    EXPECT_EQ(w.getCommentEdit()->getCaretPosition(), 0u);

    // What the player types stops there too.
    w.setComment(u"");
    // The window is opened and pumped so that the typed keys reach its edit.
    w.open(true);
    pump();
    type(thirty);
    EXPECT_EQ(w.getComment(), thirty.substr(0, 26));
}

TEST_F(SaveConfirmWindowTest, OneEntryNeedsNoList) {
    auto entries = threeQuickSaves();
    // Keeps only the newest entry.
    entries.resize(1);
    SaveConfirmWindow& w = make(false);
    w.setDateList(entries);
    EXPECT_EQ(w.getDateList(), nullptr);
    ASSERT_NE(w.getDateLabel(), nullptr);
    // With one entry, its date goes into the plain date label.
    EXPECT_EQ(w.getDateLabel()->getText(), tov::formatSummaryDate(entries[0].summary->findDate("date").get()));
    EXPECT_EQ(w.getChosenIndex(), 0);
    EXPECT_EQ(w.getShownIndex(), 0);
    EXPECT_EQ(w.getChosenPath(), entries[0].path);
    EXPECT_EQ(w.getChapterLabel().getText(), u"Newest");
    EXPECT_FALSE(w.isNoData());
}

TEST_F(SaveConfirmWindowTest, NoEntriesOnlySetTheNoDataFlag) {
    SaveConfirmWindow& w = make(false);
    w.setDateList({});
    EXPECT_TRUE(w.isNoData());
    EXPECT_EQ(w.getChosenPath(), u"");
    // An empty list leaves the date label in place.
    EXPECT_NE(w.getDateLabel(), nullptr);
}

TEST_F(SaveConfirmWindowTest, ThreeEntriesListTheirDatesAndPreviewThePointedOne) {
    const auto entries = threeQuickSaves();
    SaveConfirmWindow& w = make(false);
    w.setDateList(entries);
    ASSERT_NE(w.getDateList(), nullptr);
    EXPECT_EQ(w.getDateLabel(), nullptr);
    // With a list, the date label is taken out of the window entirely rather than hidden.
    EXPECT_EQ(w.findById("date"), nullptr);
    lumo::zaf::DropDownList& list = *w.getDateList();
    ASSERT_EQ(list.getItemCount(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list.getItemText(i), tov::formatSummaryDate(entries[i].summary->findDate("date").get()));
    EXPECT_EQ(w.getChosenIndex(), 0);
    EXPECT_EQ(w.getChapterLabel().getText(), u"Newest");

    w.open(true);
    pump();
    list.openPopup();
    pump();
    ASSERT_NE(list.getPopup(), nullptr);
    // The pointer comes to item 2 of the open list.
    auto* item = list.getPopup()->getGroup().getButton(2);
    ASSERT_NE(item, nullptr);
    // Converting the root origin into the item's coordinates gives the negated position of the
    // item in the root. For an item at root (100, 200) the result is p = (-100, -200), so the move
    // lands on (100 + w / 2, 200 + h / 2), the item's centre.
    const lumo::imagecompo::Point p = item->convertPointFromRoot(0, 0);
    root_.mouseMove(-p.x + item->getBounds().width / 2, -p.y + item->getBounds().height / 2, 0);
    pump();
    // Pointing at an item only previews it; the chosen entry stays at 0 until a selection is made.
    EXPECT_EQ(w.getShownIndex(), 2);
    EXPECT_EQ(w.getChapterLabel().getText(), u"Oldest");
    EXPECT_EQ(w.getChosenIndex(), 0);

    // Closed without a choice: entry 0 again.
    list.closePopup();
    pump();
    EXPECT_EQ(w.getShownIndex(), 0);
    EXPECT_EQ(w.getChapterLabel().getText(), u"Newest");
    EXPECT_EQ(w.getChosenPath(), entries[0].path);

    // A choice sticks.
    list.setSelectedIndex(1);
    pump();
    EXPECT_EQ(w.getChosenIndex(), 1);
    EXPECT_EQ(w.getChapterLabel().getText(), u"Middle");
    EXPECT_EQ(w.getChosenPath(), entries[1].path);
}

// Once a list is set, a second call is ignored: the same list keeps its three items and the first
// entry stays chosen.
TEST_F(SaveConfirmWindowTest, ASecondDateListChangesNothing) {
    const auto entries = threeQuickSaves();
    SaveConfirmWindow& w = make(false);
    w.setDateList(entries);
    lumo::zaf::DropDownList* list = w.getDateList();
    w.setDateList({entries[2], entries[1]});
    EXPECT_EQ(w.getDateList(), list);
    EXPECT_EQ(list->getItemCount(), 3u);
    EXPECT_EQ(w.getChosenPath(), entries[0].path);
    EXPECT_EQ(w.getChapterLabel().getText(), u"Newest");
}

TEST_F(SaveConfirmWindowTest, SaveModeFollowsTheClockButNotTheThumbnail) {
    writeSave(0, kBaseDate);
    SaveConfirmWindow& w = make(true);
    ASSERT_TRUE(w.showCurrentSummary(*manager_));
    const auto thumbnail = w.getThumbnailLabel().getImage();
    w.getChapterLabel().setText(u"kept");
    w.open(true);
    pump();
    std::u16string date = w.getDateLabel()->getText();
    std::u16string playTime = w.getPlayTimeLabel().getText();
    // Each step moves the fake clock 199 ms and then 1 ms more, so the window's refresh must
    // change nothing before the 200 ms mark and change the date and play time at it. The fixture's
    // summarizers add 200 seconds and one play-time second per 200 ms, so both labels differ at
    // every tick.
    for (int tick = 1; tick <= 4; ++tick) {
        advanceTo(nowMs() + 199);
        EXPECT_EQ(w.getDateLabel()->getText(), date) << "tick " << tick;
        advanceTo(nowMs() + 1);
        EXPECT_NE(w.getDateLabel()->getText(), date) << "tick " << tick;
        EXPECT_NE(w.getPlayTimeLabel().getText(), playTime) << "tick " << tick;
        date = w.getDateLabel()->getText();
        playTime = w.getPlayTimeLabel().getText();
    }
    // The refresh replaces only the date and play time; the thumbnail pointer and the chapter
    // label's text are untouched.
    EXPECT_EQ(w.getThumbnailLabel().getImage(), thumbnail);
    EXPECT_EQ(w.getChapterLabel().getText(), u"kept");
}

TEST_F(SaveConfirmWindowTest, LoadModeHasNoClock) {
    writeSave(0, kBaseDate);
    SaveConfirmWindow& w = make(false);
    ASSERT_TRUE(w.showFileSummary(*manager_, manager_->makeSlotFilePath(0)));
    w.open(true);
    pump();
    const std::u16string date = w.getDateLabel()->getText();
    // A whole second passes, five refresh periods of save mode, with no change to the date.
    advanceTo(nowMs() + 1000);
    EXPECT_EQ(w.getDateLabel()->getText(), date);
}

TEST_F(SaveConfirmWindowTest, RightPressOverOkClosesWithoutConfirming) {
    SaveConfirmWindow& w = make(true);
    ASSERT_TRUE(w.showCurrentSummary(*manager_));
    w.open(true);
    pump();
    const lumo::imagecompo::Point p = w.getOkButton().convertPointFromRoot(0, 0);
    // Presses 5 pixels in from the OK button's top-left corner; the final true makes it a
    // right-button click.
    click(-p.x + 5, -p.y + 5, true);
    EXPECT_FALSE(w.isClosable());
    EXPECT_FALSE(w.isConfirmed());
    // Closing fires the frame listener once even though nothing was confirmed.
    EXPECT_EQ(closes_.count, 1);
}

TEST_F(SaveConfirmWindowTest, OkAndEnterConfirmCancelAndEscapeDoNot) {
    struct Case {
        const char* name;
        bool confirmed;
    };
    const Case cases[] = {{"ok", true}, {"enter", true}, {"cancel", false}, {"escape", false}};
    for (const Case& c : cases) {
        // make() drops the window of the previous case, so each case starts from a fresh window.
        SaveConfirmWindow& w = make(false);
        w.open(true);
        pump();
        const std::string name = c.name;
        if (name == "ok") {
            const lumo::imagecompo::Point p = w.getOkButton().convertPointFromRoot(0, 0);
            click(-p.x + 5, -p.y + 5);
        } else if (name == "cancel") {
            const lumo::imagecompo::Point p = w.getCancelButton().convertPointFromRoot(0, 0);
            click(-p.x + 5, -p.y + 5);
        } else {
            // Enter acts like OK and Escape like Cancel.
            press(name == "enter" ? VK_RETURN : VK_ESCAPE);
        }
        EXPECT_FALSE(w.isClosable()) << c.name;
        EXPECT_EQ(w.isConfirmed(), c.confirmed) << c.name;
    }
}

}  // namespace
