// The message history window over the game's built-in sheet: opening at the
// newest message, scrolling and closing by wheel, keys and mouse, replaying
// voices, copying, and its look.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/context/ContextManager.h"
#include "engine/pause/PauseState.h"
#include "image/shapes/PixelAccess.h"
#include "platform/io/StreamReadWrite.h"
#include "platform/core/Clipboard.h"
#include "tests/media/AudioManagerFixture.h"
#include "tests/support/SimdSwitch.h"
#include "tests/toolkit/BuiltInSheetFixture.h"
#include "tests/toolkit/ShapeFixtures.h"
#include "textpres/history/MessageHistoryBuffer.h"
#include "textpres/history/MessageHistoryCmdExecutor.h"
#include "textpres/history/window/MessageHistoryWindowZaf.h"
#include "textpres/usercmd/UserCmdMsgHistZaf.h"
#include "toolkit/component/ToolTip.h"
#include "toolkit/dialogs/MessageBoxFactoryZaf.h"
#include "toolkit/dialogs/MessageBoxZaf.h"
#include "toolkit/dialogs/MessageBoxZafImpl.h"

namespace {

using tov::MessageHistoryBuffer;
using tov::MessageHistoryPageButton;
using K = MessageHistoryBuffer::Kind;
using velmarin::test::pump;

// Each test writes records into history_ and then opens the window through UserCmdMsgHistZaf, with
// the pause state, audio manager and options. root_, click, press, pump, advanceTo, nowMs and
// paint come from BuiltInSheetFixture.
class MessageHistoryWindowTest : public velmarin::test::BuiltInSheetFixture {
protected:
    // A page record followed by its text.
    void page(std::u16string_view text) {
        history_.beginRecord(K::kPage);
        history_.appendText(text);
    }
    void ruby(std::u16string_view base, std::u16string_view reading) {
        history_.beginRecord(K::kRubyGroupOpen);
        history_.beginRecord(K::kRubyBase);
        // Raw UTF-16 data, two bytes per unit, written after each marker, with open and close
        // around the base and reading.
        history_.appendData(base.data(), static_cast<std::uint32_t>(base.size() * 2));
        history_.beginRecord(K::kRubyText);
        history_.appendData(reading.data(), static_cast<std::uint32_t>(reading.size() * 2));
        history_.beginRecord(K::kRubyGroupClose);
    }
    void voice(std::int32_t resource, std::int32_t audioClass = 3) {
        // The casts keep the bits, so a class of -1 is stored as 0xFFFFFFFF.
        tov::addVoiceRecord(history_, static_cast<std::uint32_t>(resource), static_cast<std::uint32_t>(audioClass));
    }
    void manyPages(int count) {
        for (int i = 0; i < count; ++i) page(u"\u4ECA\u65E5\u306F\u3044\u3044\u5929\u6C17\u3067\u3059\u306D\u3002");
    }

    tov::MessageHistoryWindowZaf& open() {
        // A new command each call, replacing the previous one; start must succeed, and pump lets
        // the window appear before it is returned.
        command_ = std::make_unique<tov::UserCmdMsgHistZaf>(&root_, pause_, *audio_.manager, history_, options_);
        EXPECT_TRUE(command_->start({}));
        pump();
        EXPECT_NE(command_->getWindow(), nullptr);
        return *command_->getWindow();
    }
    // Needs open() to have run at least once, since command_ starts null.
    bool isOpen() const { return command_->getWindow() != nullptr; }

    // The component's top-left corner in the root.
    lumo::imagecompo::Point rootPosition(const lumo::imagecompo::Component& c) const {
        // The root's origin in the component's own coordinates, negated. A component at (100, 50)
        // sees the root origin at (-100, -50), giving (100, 50).
        const lumo::imagecompo::Point p = c.convertPointFromRoot(0, 0);
        return lumo::imagecompo::Point{-p.x, -p.y};
    }
    void clickOn(const lumo::imagecompo::Component& c) {
        const lumo::imagecompo::Point at = rootPosition(c);
        click(at.x + c.getBounds().width / 2, at.y + c.getBounds().height / 2);
    }
    void wheel(std::int32_t notches) {
        // Sent at the centre of the 640 by 480 screen; one notch is 120 wheel units and positive
        // notches scroll up.
        root_.wheel(320, 240, 0, notches * 120);
        pump();
    }
    // Moves the clock on by ms, running what came due.
    void wait(std::int64_t ms) { advanceTo(nowMs() + ms); }

    // Playing channels and their (resource, class).
    std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>> playing() const {
        // Each tuple also holds the channel, from a scan of channels 0 to 99.
        std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>> out;
        for (std::int32_t channel = 0; channel < 100; ++channel)
            if (const auto sound = audio_.manager->getSound(channel); sound && sound->isPlaying())
                out.emplace_back(channel, sound->resource(), sound->audioClass());
        return out;
    }

    audiotest::AudioWorld audio_;
    tov::PauseState pause_;
    MessageHistoryBuffer history_;
    tov::UserCmdMsgHistZaf::Options options_;
    std::unique_ptr<tov::UserCmdMsgHistZaf> command_;
};

TEST_F(MessageHistoryWindowTest, OpensAtTheNewestMessageAndEscapeCloses) {
    // Forty pages are taller than the box, so the view has somewhere to scroll.
    manyPages(40);
    auto& window = open();
    EXPECT_EQ(pause_.pauseCount(), 1);
    EXPECT_TRUE(command_->isRunning());
    tov::MessageHistoryBox& box = window.getBox();
    const auto& book = box.book();
    ASSERT_EQ(book.pageCount(), 40u);
    ASSERT_GT(book.height(), box.getBounds().height);
    // The newest page is at the bottom: scrollY is book height less box height, and the scrollbar
    // shows the same value.
    EXPECT_EQ(box.getScrollY(), book.height() - box.getBounds().height);
    EXPECT_EQ(window.getScrollbar().getTrack().getValue(), box.getScrollY());
    // Only the pages in view have buttons, the newest last.
    const auto& buttons = box.pageButtons();
    ASSERT_FALSE(buttons.empty());
    EXPECT_LT(buttons.size(), 40u);
    EXPECT_EQ(buttons.back()->pageIndex(), 39u);
    for (std::size_t i = 1; i < buttons.size(); ++i) EXPECT_EQ(buttons[i]->pageIndex(), buttons[i - 1]->pageIndex() + 1);
    // The window fits the screen.
    const lumo::imagecompo::Point at = rootPosition(window);
    EXPECT_GE(at.x, 0);
    EXPECT_GE(at.y, 0);
    EXPECT_LE(at.x + window.getBounds().width, 640);
    EXPECT_LE(at.y + window.getBounds().height, 480);

    // Scrolling up to the top gives the first pages their buttons.
    window.getScrollbar().getTrack().setValue(0, true);
    pump();
    EXPECT_EQ(box.getScrollY(), 0);
    EXPECT_EQ(box.pageButtons().front()->pageIndex(), 0u);

    // Escape closes the window, releases the pause it took and ends the command.
    EXPECT_TRUE(press(VK_ESCAPE));
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(pause_.pauseCount(), 0);
    EXPECT_FALSE(command_->isRunning());
}

TEST_F(MessageHistoryWindowTest, ARightPressOrTheCloseButtonCloses) {
    manyPages(3);
    open();
    // A right press anywhere closes it, both over the window at the centre and at (5, 5).
    click(320, 240, true);
    EXPECT_FALSE(isOpen());
    open();
    click(5, 5, true);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(pause_.pauseCount(), 0);
    auto& window = open();
    EXPECT_EQ(pause_.pauseCount(), 1);
    clickOn(window.getCloseButton());
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(pause_.pauseCount(), 0);
}

TEST_F(MessageHistoryWindowTest, TheTipsOfItsButtonsGoWithTheWindow) {
    // Tips for the close button and for every page button, in Shift_JIS.
    const std::string_view tips = ".tov-msghist-close { tooltip-text: \"Close\"; }"
                                  ".tov-msghist-page-button-inactive { tooltip-text: \"Page\"; }";
    lumo::io::MemoryInputStream in(tips.data(), tips.data() + tips.size());
    lumo::zaf::StyleSheetObjectFactory factory(nullptr);
    lumo::zaf::zssl::ParseError error;
    // Loads tip texts for the close and inactive page buttons into the shared sheet.
    ASSERT_TRUE(lumo::zaf::zssl::parse(in, &error, lumo::zaf::StyleSheet::getInstance(), factory)) << error.message;
    manyPages(40);
    // Counted before opening, so leftover tooltips would show as extra root children.
    const std::size_t before = root_.getChildCount();

    auto& window = open();
    const lumo::zaf::ToolTip* closeTip = window.getCloseButton().getToolTip();
    ASSERT_NE(closeTip, nullptr);
    // Tips are children of the root, not of the window, which is why closing must remove them.
    EXPECT_EQ(closeTip->getParent(), &root_);
    ASSERT_FALSE(window.getBox().pageButtons().empty());
    EXPECT_NE(window.getBox().pageButtons().front()->getToolTip(), nullptr);
    // Scrolling to the top replaces the page buttons in view, and their tips.
    window.getScrollbar().getTrack().setValue(0, true);
    pump();
    EXPECT_TRUE(press(VK_ESCAPE));
    ASSERT_FALSE(isOpen());
    EXPECT_EQ(root_.getChildCount(), before);

    // A hundred open and close cycles must leave no tooltip behind.
    for (int cycle = 0; cycle < 100; ++cycle) {
        open();
        ASSERT_TRUE(press(VK_ESCAPE));
        ASSERT_FALSE(isOpen());
    }
    EXPECT_EQ(root_.getChildCount(), before);
}

TEST_F(MessageHistoryWindowTest, TheBoxKeepsToItsStylesSizeLimitsAndStillOpensAtTheNewestMessage) {
    manyPages(40);
    // The built-in box: its book's width and eleven lines of 6-pixel gaps.
    const lumo::zaf::Size natural = [&] {
        // Measured once with the built-in sheet alone; the cases below are set against this size.
        auto& window = open();
        const lumo::zaf::Size size{window.getBox().getBounds().width, window.getBox().getBounds().height};
        EXPECT_TRUE(press(VK_ESCAPE));
        return size;
    }();
    ASSERT_GT(natural.width, 300);
    ASSERT_LT(natural.width, 560);
    ASSERT_GT(natural.height, 120);
    ASSERT_LT(natural.height, 300);

    struct Case {
        const char* limits;
        lumo::zaf::Size expected;
    };
    // Max limits shrink one side and min limits grow it, leaving the other side at its natural
    // size; the last case sets both.
    const Case cases[] = {
        {"max-height: 120px;", {natural.width, 120}},
        {"max-width: 300px;", {300, natural.height}},
        {"min-height: 300px;", {natural.width, 300}},
        {"min-width: 560px; max-height: 200px;", {560, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limits);
        const std::string rule = std::string(".tov-msghist-box { ") + c.limits + " }";
        // The sheet is rebuilt per case so that the limits of earlier cases do not stay in force.
        lumo::zaf::StyleSheet::getInstance().clear();
        velmarin::test::loadBuiltInSheet();
        lumo::io::MemoryInputStream in(rule.data(), rule.data() + rule.size());
        lumo::zaf::StyleSheetObjectFactory factory(nullptr);
        lumo::zaf::zssl::ParseError error;
        ASSERT_TRUE(lumo::zaf::zssl::parse(in, &error, lumo::zaf::StyleSheet::getInstance(), factory))
            << error.message;

        auto& window = open();
        const tov::MessageHistoryBox& box = window.getBox();
        EXPECT_EQ(box.getBounds().width, c.expected.width);
        EXPECT_EQ(box.getBounds().height, c.expected.height);
        // The view opens at the newest message, and the bar shows the box's share of the book.
        EXPECT_EQ(box.getScrollY(), box.book().height() - box.getBounds().height);
        ASSERT_FALSE(box.pageButtons().empty());
        EXPECT_EQ(box.pageButtons().back()->pageIndex(), 39u);
        const lumo::zaf::ScrollTrack& track = window.getScrollbar().getTrack();
        // Extent and block step are both the box height, so a block step scrolls one box.
        EXPECT_EQ(track.getExtent(), box.getBounds().height);
        EXPECT_EQ(track.getBlockStep(), box.getBounds().height);
        EXPECT_EQ(track.getValue(), box.getScrollY());
        EXPECT_TRUE(press(VK_ESCAPE));
    }
}

TEST_F(MessageHistoryWindowTest, TheWheelPastTheEndClosesAfterAQuietMoment) {
    manyPages(2);
    auto& window = open();
    // Two pages fit in the box, so the view already starts at its end.
    EXPECT_EQ(window.getBox().getScrollY(), 0);
    // A short book: one notch down starts the pending close at once.
    wheel(-1);
    EXPECT_TRUE(window.isClosePending());
    EXPECT_FALSE(window.isVisible());
    // 299 ms is one short of the 300 ms of quiet that closes it.
    wait(299);
    EXPECT_TRUE(isOpen());
    // Another notch down keeps it hidden for another 300 ms.
    wheel(-1);
    wait(299);
    EXPECT_TRUE(isOpen());
    // A notch up shows it again, for good.
    wheel(1);
    EXPECT_FALSE(window.isClosePending());
    EXPECT_TRUE(window.isVisible());
    wait(1000);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(pause_.pauseCount(), 1);
    // Down again, then 300 ms of quiet.
    wheel(-1);
    wait(300);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(pause_.pauseCount(), 0);
}

TEST_F(MessageHistoryWindowTest, TheWheelScrollsUpAndBackToTheEndBeforeClosing) {
    manyPages(40);
    auto& window = open();
    tov::MessageHistoryBox& box = window.getBox();
    const std::int32_t end = box.getScrollY();
    wheel(2);
    wait(1000);  // the smooth scroll runs its course
    // Each notch scrolls six lines, so two notches up move 12 line heights.
    EXPECT_EQ(box.getScrollY(), end - 2 * 6 * box.lineHeight());
    wheel(-2);
    wait(1000);
    // Scrolling back to the end alone does not start a close; only a notch past the end does.
    EXPECT_EQ(box.getScrollY(), end);
    EXPECT_FALSE(window.isClosePending());
    wheel(-1);
    EXPECT_TRUE(window.isClosePending());
}

TEST_F(MessageHistoryWindowTest, APageReplaysItsFirstTwentyVoicesTogether) {
    // Voices play from channel 30 up, at volume 7000, and class 9 stands in for voices stored
    // without a class.
    options_.audioObjectId = 30;
    options_.audioClassId = 9;
    options_.audioVolume = 7000;
    page(u"voices");
    // Voice i == 1 has class -1, so it plays with class 9; the others keep 3. Effects and voices
    // alternate by index.
    for (int i = 0; i < 25; ++i) voice(i % 2 ? audiotest::kVoice : audiotest::kEffect, i == 1 ? -1 : 3);
    auto& window = open();
    const auto& buttons = window.getBox().pageButtons();
    ASSERT_EQ(buttons.size(), 1u);
    // A page with voices gets the active style.
    EXPECT_EQ(buttons[0]->getStyleClass(), "tov-msghist-page-button-active");
    clickOn(*buttons[0]);
    const auto sounds = playing();
    // Only the first 20 of the 25 voices play, on channels 30 to 49.
    ASSERT_EQ(sounds.size(), 20u);
    for (std::int32_t i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::get<0>(sounds[i]), 30 + i);
        EXPECT_EQ(std::get<1>(sounds[i]), i % 2 ? audiotest::kVoice : audiotest::kEffect);
        EXPECT_EQ(std::get<2>(sounds[i]), i == 1 ? 9 : 3);
    }
    EXPECT_EQ(audio_.manager->getSound(30)->volume(), 7000);
    // Replayed sounds are removed when they stop, and the window stays open.
    EXPECT_TRUE(audio_.manager->getSound(30)->removeWhenStopped());
    EXPECT_TRUE(isOpen());
}

TEST_F(MessageHistoryWindowTest, AGroupsSideButtonPlaysTheVoicesOfAllItsPages) {
    page(u"before");
    // This voice lies before the group, so the group's side button must not play it.
    voice(audiotest::kLoopBgm);
    history_.beginRecord(K::kMessageGroupOpen);
    page(u"first");
    voice(audiotest::kVoice);
    page(u"second");
    voice(audiotest::kLoopRain);
    history_.beginRecord(K::kMessageGroupClose);
    auto& window = open();
    const auto& buttons = window.getBox().pageButtons();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->msgSyncButton(), nullptr);
    ASSERT_NE(buttons[1]->msgSyncButton(), nullptr);
    // Both pages of the group share one side button, which is not on the page before it.
    EXPECT_EQ(buttons[1]->msgSyncButton(), buttons[2]->msgSyncButton());
    const tov::MessageHistoryMsgSyncButton& side = *buttons[1]->msgSyncButton();
    EXPECT_EQ(side.firstPage(), 1u);
    // The pages run from index 1 up to, but not including, 3.
    EXPECT_EQ(side.endPage(), 3u);
    // The button spans from the top of the first page to the bottom of the second.
    EXPECT_EQ(side.getBounds().height,
              buttons[2]->page().y + buttons[2]->getBounds().height - buttons[1]->page().y);
    // It lies above the pages.
    const auto& children = window.getBox().getChildren();
    // Later in the child list, so it is drawn over the page buttons.
    EXPECT_GT(std::find(children.begin(), children.end(), &side) - children.begin(),
              std::find(children.begin(), children.end(), buttons[2]) - children.begin());
    clickOn(side);
    using T = std::tuple<std::int32_t, std::int32_t, std::int32_t>;
    EXPECT_EQ(playing(), (std::vector<T>{T{1, audiotest::kVoice, 3}, T{2, audiotest::kLoopRain, 3}}));
}

TEST_F(MessageHistoryWindowTest, WithoutCopyingASilentPageIsInactive) {
    page(u"quiet words");
    lumo::util::setClipboardText(u"kept");
    auto& window = open();
    const auto& buttons = window.getBox().pageButtons();
    ASSERT_EQ(buttons.size(), 1u);
    // Without voices and with copying off, the page button is inactive; clicking it copies nothing
    // and plays nothing.
    EXPECT_EQ(buttons[0]->getStyleClass(), "tov-msghist-page-button-inactive");
    clickOn(*buttons[0]);
    std::u16string text;
    lumo::util::getClipboardText(text);
    EXPECT_EQ(text, u"kept");
    EXPECT_TRUE(playing().empty());
    EXPECT_TRUE(isOpen());
}

TEST_F(MessageHistoryWindowTest, CopyingTakesTheBaseTextWithoutRuby) {
    // With copying on, a page without voices is active and clicking it copies.
    options_.copyEnabled = true;
    page(u"\u660E\u65E5\u306F");
    ruby(u"\u6674\u5929", u"\u305B\u3044\u3066\u3093");
    history_.appendText(u"\u3067\u3059\u3002");
    auto& window = open();
    const auto& buttons = window.getBox().pageButtons();
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->getStyleClass(), "tov-msghist-page-button-active");
    // The page's text joins plain text and ruby bases; the ruby reading is left out.
    EXPECT_EQ(window.getBox().pageText(0), u"\u660E\u65E5\u306F\u6674\u5929\u3067\u3059\u3002");
    clickOn(*buttons[0]);
    std::u16string text;
    ASSERT_TRUE(lumo::util::getClipboardText(text));
    EXPECT_EQ(text, u"\u660E\u65E5\u306F\u6674\u5929\u3067\u3059\u3002");
}

TEST_F(MessageHistoryWindowTest, LooksLikeTheGoldenPicture) {
    // Drawn with the portable paths, so the picture is the same on every
    // processor and with SIMD switched off.
    const velmarin::test::SimdSwitch portable(false);
    // One page with a voice, a message group of two pages with ruby and a line break, then a page
    // after the group.
    page(u"\u300C\u304A\u306F\u3088\u3046\u3054\u3056\u3044\u307E\u3059\u3002\u4ECA\u65E5\u306F\u65E9\u3044\u3067\u3059\u306D\u300D");
    voice(audiotest::kVoice);
    history_.beginRecord(K::kMessageGroupOpen);
    page(u"\u7A93\u306E\u5916\u3067\u306F\u3001");
    ruby(u"\u6625\u96E8", u"\u306F\u308B\u3055\u3081");
    history_.appendText(u"\u304C\u9759\u304B\u306B\u964D\u3063\u3066\u3044\u308B\u3002");
    voice(audiotest::kVoice);
    page(u"The rain has not stopped since morning, and the garden is quiet.\n\u4E8C\u884C\u76EE\u3002");
    history_.beginRecord(K::kMessageGroupClose);
    page(u"\u300C\u884C\u3063\u3066\u304D\u307E\u3059\u300D");
    open();
    velmarin::test::expectGoldenCanvas("msghist_window.png", *paint());
}



// --- Going back to the point of a page -------------------------------------

// The game state at each point: the text of the page shown then.
class PageTextHolder final : public tov::ContextHolder {
public:
    bool reset() override {
        text.clear();
        return true;
    }
    // The text is the whole state this holder saves and restores.
    void save(lumo::io::OutputStream& out) override { lumo::io::writeWString(out, text); }
    bool load(lumo::io::InputStream& in) override {
        if (failLoads) return false;
        // When failLoads is set, load refuses without reading, so a restore cannot succeed.
        text = lumo::io::readWString(in, 64);
        return true;
    }
    std::u16string text;
    bool failLoads = false;
};

class MessageHistoryLoadTest : public MessageHistoryWindowTest {
protected:
    // Five pages as the text window writes them: each shown, its state
    // recorded as a history point (clearing for the page), and the point
    // named in the history, with a rewind depth of 3.
    MessageHistoryLoadTest() {
        // The holder must be registered before resetGame so that its state is part of each
        // recorded point.
        contexts_.addGameHolder(&pageText_);
        contexts_.setHistoryLimit(4);
        contexts_.resetGame();
        // resetGame takes history entry 1, so the page with 0-based index i is recorded at entry i
        // + 2. Limit 4 keeps entries 3 to 6, which are the pages with indices 1 to 4.
        for (int i = 1; i <= 5; ++i) {
            pageText_.text = u"page " + std::u16string(1, static_cast<char16_t>(u'0' + i));
            page(pageText_.text);
            contexts_.recordHistoryPoint();
            history_.beginRecord(K::kHistoryPoint);
            history_.appendUInt32(static_cast<std::uint32_t>(contexts_.getHistoryPosition()));
        }
        // Set after the last point, so a successful restore shows as a change away from "now".
        pageText_.text = u"now";
    }
    tov::MessageHistoryWindowZaf& openWithPoints() {
        // Giving the context manager and a message box factory is what lets pages offer to go
        // back.
        command_ = std::make_unique<tov::UserCmdMsgHistZaf>(&root_, pause_, *audio_.manager, history_, options_,
                                                            &contexts_, boxes_);
        EXPECT_TRUE(command_->start({}));
        pump();
        return *command_->getWindow();
    }
    // Null when that page is not in view and so has no button.
    const tov::MessageHistoryPageButton* buttonOf(tov::MessageHistoryWindowZaf& window, std::size_t index) {
        for (const tov::MessageHistoryPageButton* button : window.getBox().pageButtons())
            if (button->pageIndex() == index) return button;
        return nullptr;
    }
    // Clicks the named button of the question the window is showing, then lets the answer take
    // effect.
    void answer(tov::MessageHistoryWindowZaf& window, const std::string& button) {
        auto* question = dynamic_cast<tov::MessageBoxZaf*>(window.getLoadQuestion());
        ASSERT_NE(question, nullptr);
        clickOn(*question->getFrame().getButton(button));
        pump();
    }

    tov::ContextManager contexts_;
    PageTextHolder pageText_;
    std::shared_ptr<tov::MessageBoxFactory> boxes_ = std::make_shared<tov::MessageBoxFactoryZaf>(&root_);
};

TEST_F(MessageHistoryLoadTest, PagesWhosePointIsHeldOfferToGoBackThere) {
    auto& window = openWithPoints();
    ASSERT_EQ(window.getBox().pageButtons().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const tov::MessageHistoryPageButton* button = buttonOf(window, i);
        ASSERT_NE(button, nullptr);
        // The page with index 0 was recorded at entry 2, which the limit no longer holds, so it
        // gets no load button.
        EXPECT_EQ(button->loadButton() != nullptr, i >= 1) << "page " << i;
        if (button->loadButton()) { EXPECT_EQ(button->loadButton()->getText(), u"\u25B2"); }
    }
    // No leaves the window open and the game as it is.
    clickOn(*buttonOf(window, 2)->loadButton());
    pump();
    ASSERT_NE(window.getLoadQuestion(), nullptr);
    // While the question is shown, the window takes no input.
    EXPECT_FALSE(window.isInputEnabled());
    answer(window, "no-button");
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(window.isInputEnabled());
    EXPECT_EQ(pageText_.text, u"now");
    // Yes on the third page goes back to it and closes the window.
    clickOn(*buttonOf(window, 2)->loadButton());
    pump();
    answer(window, "yes-button");
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(pause_.pauseCount(), 0);
    EXPECT_EQ(pageText_.text, u"page 3");
    // The page with index 2 was entry 4, and going back drops the later entries, such as 5.
    EXPECT_EQ(contexts_.getHistoryPosition(), 4) << "entry 1 is the new game";
    EXPECT_FALSE(contexts_.isHistoryPositionHeld(5));
}

TEST_F(MessageHistoryLoadTest, ALoadButtonShowsItsMarkClearOfTheVoiceMarkAndTheText) {
    const velmarin::test::SimdSwitch portable(false);
    // A sixth page with a voice, so its button carries both the voice mark and a load button.
    pageText_.text = u"page 6";
    page(pageText_.text);
    voice(audiotest::kVoice);
    contexts_.recordHistoryPoint();
    history_.beginRecord(K::kHistoryPoint);
    history_.appendUInt32(static_cast<std::uint32_t>(contexts_.getHistoryPosition()));
    auto& window = openWithPoints();
    const tov::MessageHistoryPageButton* voiced = buttonOf(window, 5);
    ASSERT_NE(voiced, nullptr);
    ASSERT_NE(voiced->loadButton(), nullptr);
    lumo::zaf::PushButton& load = *voiced->loadButton();
    const lumo::imagecompo::Point at = rootPosition(load);
    const auto bounds = load.getBounds();
    // The pixels of the load button's rectangle, in root coordinates, from a fresh paint.
    const auto region = [&] {
        const auto image = paint();
        std::vector<std::uint32_t> pixels;
        for (std::int32_t y = at.y; y < at.y + bounds.height; ++y)
            for (std::int32_t x = at.x; x < at.x + bounds.width; ++x)
                pixels.push_back(lumo::image::getPixelRGB(*image, x, y));
        return pixels;
    };
    const auto shown = region();
    // Its mark is drawn: without the text the button looks otherwise.
    load.setText(u"");
    EXPECT_NE(region(), shown) << "the button's mark is not drawn";
    // It covers nothing of the page: hidden, the page under it is plain.
    load.setVisible(false);
    const auto under = region();
    EXPECT_TRUE(std::all_of(under.begin(), under.end(), [&](std::uint32_t p) { return p == under.front(); }))
        << "the button covers the voice mark or the page's text";
    // The load button's right edge stays within the page button.
    EXPECT_LE(load.getX() + bounds.width, voiced->getBounds().width);
}

TEST_F(MessageHistoryLoadTest, AFailedRestoreStartsTheGameOver) {
    auto& window = openWithPoints();
    // The restore fails when the holder refuses, so the game is reset: the text is cleared and the
    // position returns to entry 1.
    pageText_.failLoads = true;
    clickOn(*buttonOf(window, 3)->loadButton());
    pump();
    answer(window, "yes-button");
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(pageText_.text, u"") << "reset";
    EXPECT_EQ(contexts_.getHistoryPosition(), 1);
}

TEST_F(MessageHistoryLoadTest, WithoutTheManagerNoPageOffersToGoBack) {
    // open() gives no context manager, so no page can offer to go back.
    auto& window = open();
    for (const tov::MessageHistoryPageButton* button : window.getBox().pageButtons())
        EXPECT_EQ(button->loadButton(), nullptr);
}

}  // namespace
