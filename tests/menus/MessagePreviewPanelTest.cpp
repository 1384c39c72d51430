// The message preview of a general tab on the fake clock: typing at the
// message speed, surrogate pairs in one step, the end wait from the
// automatic-click wait, manual passes, restarts by click and by the speed
// settings, the background opacity item and the virtual font.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/settings/MessageSpeed.h"
#include "engine/settings/SettingItemAnyInt.h"
#include "engine/settings/SettingItemsSpeed.h"
#include "menus/config/GeneralConfigPanel.h"
#include "menus/preview/MessagePreviewBGOpacityController.h"
#include "menus/preview/MessagePreviewControlButton.h"
#include "menus/preview/MessagePreviewPanel.h"
#include "platform/core/WinDefs.h"
#include "platform/i18n/TextDomain.h"
#include "tests/menus/ConfigFixture.h"
#include "textpres/autoclick/AutoClickManager.h"
#include "textpres/autoclick/SettingItemsAutoClick.h"
#include "toolkit/widgets/Slider.h"

namespace {

using velmarin::test::ConfigFixture;
using velmarin::test::OptionNode;

using Options = std::vector<std::pair<std::string, OptionNode>>;

// "a", U+2000B (a surrogate pair) and "b": four units, three characters.
const std::u16string kMessage = u"a\U0002000Bb";

class MessagePreviewPanelTest : public ConfigFixture {
protected:
    MessagePreviewPanelTest() { realPages_ = true; }
    ~MessagePreviewPanelTest() override {
        command_.reset();
        settings_.reset();
        autoClick_.reset();
    }

    // A general tab with these items and the "ConfigWindow" options; the
    // speed item at level 13 (factor 1.005) and the automatic-click wait at
    // 50 ms per character unless a test set them otherwise.
    void openPreview(Options options, std::vector<std::u16string> items = {u"@MessagePreview"}) {
        useTabs({generalTab(std::move(items))}, std::move(options));
        autoClick_ = std::make_unique<tov::AutoClickManager>(*reader_, nullptr, nullptr);
        autoClick_->setMsPerChar(msPerChar_);
        if (withSpeedItems_) {
            settings_->addItem(std::make_shared<tov::SettingItemUserMessageSpeed>(speed_));
            settings_->addItem(std::make_shared<tov::SettingItemAutoClickWaitPerChar>(*autoClick_, 1000));
        }
        open();
    }
    tov::MessagePreviewPanel& preview() {
        auto* general = dynamic_cast<tov::GeneralConfigPanel*>(window().getPanels().at(0));
        EXPECT_NE(general, nullptr);
        EXPECT_EQ(general->getPreviews().size(), 1u);
        return *general->getPreviews().at(0);
    }
    std::u16string shown() { return preview().getTextLabel().getText(); }
    tov::MessagePreviewControlButton* testButton() {
        for (std::size_t i = 0; i < preview().getChildCount(); ++i)
            if (auto* button = dynamic_cast<tov::MessagePreviewControlButton*>(preview().getChild(i))) return button;
        return nullptr;
    }

    std::shared_ptr<tov::MessageSpeed> speed_ = std::make_shared<tov::MessageSpeed>();
    std::unique_ptr<tov::AutoClickManager> autoClick_;
    std::int32_t msPerChar_ = 50;
    bool withSpeedItems_ = true;
};

TEST_F(MessagePreviewPanelTest, ASurrogatePairTypesInOneStepAndCountsOnceInTheEndWait) {
    // The scenario's texts are in its code page, which has no such character.
    openPreview({{"MessagePreviewPeriod", OptionNode::integer(10)}});
    preview().setMessage(kMessage);
    // The loop starts 500 ms after the window was built; until then the
    // whole text stays.
    EXPECT_TRUE(preview().isRunning());
    EXPECT_EQ(shown(), kMessage);
    advanceTo(499);
    EXPECT_EQ(shown(), kMessage);
    EXPECT_EQ(preview().getCurrentPeriod(), 10);
    advanceTo(500);
    EXPECT_EQ(shown(), u"a");
    advanceTo(510);
    EXPECT_EQ(shown(), u"a\U0002000B");
    EXPECT_EQ(preview().getPosition(), 3);
    advanceTo(520);
    EXPECT_EQ(shown(), kMessage);
    EXPECT_EQ(preview().getState(), tov::MessagePreviewPanel::kEndWait);
    // Three characters x 50 ms + 300 ms, then the next pass 10 ms later.
    EXPECT_EQ(preview().endWait(), 450);
    advanceTo(969);
    EXPECT_EQ(preview().getState(), tov::MessagePreviewPanel::kEndWait);
    advanceTo(970);
    EXPECT_EQ(preview().getState(), tov::MessagePreviewPanel::kTyping);
    EXPECT_EQ(shown(), kMessage);
    advanceTo(980);
    EXPECT_EQ(shown(), u"a");
}

TEST_F(MessagePreviewPanelTest, WithoutTheWaitItemTheEndWaitIs500) {
    msPerChar_ = 0;
    withSpeedItems_ = false;
    openPreview({{"MessagePreviewMessage", OptionNode::text(u"ab")}});
    EXPECT_EQ(preview().endWait(), 500);
    settings_->addItem(std::make_shared<tov::SettingItemAutoClickWaitPerChar>(*autoClick_, 1000));
    // No characters' wait: 300 ms.
    EXPECT_EQ(preview().endWait(), 300);
    preview().setMessage(u"");
    EXPECT_EQ(preview().endWait(), 300);
}

TEST_F(MessagePreviewPanelTest, ANegativeWaitPerCharacterStillWaits33) {
    msPerChar_ = -1000;
    openPreview({{"MessagePreviewPeriod", OptionNode::integer(10)}, {"MessagePreviewMessage", OptionNode::text(u"ab")}});
    EXPECT_EQ(preview().endWait(), -1700);
    advanceTo(500);
    advanceTo(510);
    EXPECT_EQ(preview().getState(), tov::MessagePreviewPanel::kEndWait);
    advanceTo(542);
    EXPECT_EQ(preview().getState(), tov::MessagePreviewPanel::kEndWait);
    advanceTo(543);
    EXPECT_EQ(preview().getState(), tov::MessagePreviewPanel::kTyping);
    advanceTo(553);
    EXPECT_EQ(shown(), u"a");
}

TEST_F(MessagePreviewPanelTest, ThePeriodOptionBelowOneKeepsFifteen) {
    for (std::int32_t period : {0, -5}) {
        command_.reset();
        withSpeedItems_ = false;
        openPreview({{"MessagePreviewPeriod", OptionNode::integer(period)}});
        advanceTo(500);
        EXPECT_EQ(preview().getCurrentPeriod(), 15) << period;
        window().close();
        velmarin::test::pump();
    }
}

TEST_F(MessagePreviewPanelTest, ASpeedThatRoundsToZeroTypesOneCharacterPerMillisecond) {
    speed_->setLevel(tov::MessageSpeed::kMaxLevel);  // factor 0
    openPreview({{"MessagePreviewMessage", OptionNode::text(u"abcd")}});
    advanceTo(500);
    EXPECT_EQ(preview().getCurrentPeriod(), 1);
    EXPECT_EQ(shown(), u"a");
    advanceTo(501);
    EXPECT_EQ(shown(), u"ab");
    advanceTo(502);
    EXPECT_EQ(shown(), u"abc");
}

TEST_F(MessagePreviewPanelTest, ManualModeOnePlaysOnePassPerPress) {
    openPreview({{"MessagePreviewPeriod", OptionNode::integer(10)},
                 {"MessagePreviewMessage", OptionNode::text(u"ab")},
                 {"MessagePreviewManualMode", OptionNode::integer(1)}});
    ASSERT_NE(testButton(), nullptr);
    EXPECT_EQ(testButton()->getText(), lumo::i18n::translate("Test"));
    advanceTo(1000);
    EXPECT_FALSE(preview().isRunning());

    clickOn(*testButton());
    EXPECT_TRUE(preview().isRunning());
    EXPECT_EQ(preview().getRepeatCount(), 0);
    advanceTo(1000);
    EXPECT_EQ(shown(), u"a");
    advanceTo(1010);  // the whole text; end wait 2 x 50 + 300
    advanceTo(1409);
    EXPECT_TRUE(preview().isRunning());
    advanceTo(1410);
    EXPECT_FALSE(preview().isRunning());
    EXPECT_EQ(shown(), u"ab");
    advanceTo(3000);
    EXPECT_FALSE(preview().isRunning());

    // Pressed during a pass, it starts the pass again at once.
    clickOn(*testButton());
    advanceTo(3000);
    EXPECT_EQ(shown(), u"a");
    clickOn(*testButton());
    EXPECT_EQ(shown(), u"ab");
    advanceTo(3000);
    EXPECT_EQ(shown(), u"a");
}

TEST_F(MessagePreviewPanelTest, ManualModeTwoPlaysTwoPasses) {
    openPreview({{"MessagePreviewPeriod", OptionNode::integer(10)},
                 {"MessagePreviewMessage", OptionNode::text(u"ab")},
                 {"MessagePreviewManualMode", OptionNode::integer(2)}});
    clickOn(*testButton());
    EXPECT_EQ(preview().getRepeatCount(), 1);
    // Pass one: 0..10 typing, end wait until 410, the next pass from 420.
    advanceTo(0);
    advanceTo(10);
    advanceTo(410);
    EXPECT_TRUE(preview().isRunning());
    EXPECT_EQ(preview().getRepeatCount(), 0);
    advanceTo(420);
    EXPECT_EQ(shown(), u"a");
    advanceTo(430);
    EXPECT_EQ(shown(), u"ab");
    advanceTo(829);
    EXPECT_TRUE(preview().isRunning());
    advanceTo(830);
    EXPECT_FALSE(preview().isRunning());
    EXPECT_EQ(shown(), u"ab");
}

TEST_F(MessagePreviewPanelTest, AClickOnThePreviewRestartsThePassAtOnce) {
    openPreview({{"MessagePreviewPeriod", OptionNode::integer(10)}, {"MessagePreviewMessage", OptionNode::text(u"abcdef")}});
    advanceTo(520);
    EXPECT_EQ(shown(), u"abc");
    clickOn(preview());
    EXPECT_EQ(preview().getPosition(), 0);
    EXPECT_EQ(shown(), u"abcdef");
    advanceTo(520);
    EXPECT_EQ(shown(), u"a");
    advanceTo(530);
    EXPECT_EQ(shown(), u"ab");
}

TEST_F(MessagePreviewPanelTest, OnlyTheSpeedSettingsRestartThePreview) {
    addItem({.id = u"Other", .kind = tov::SettingItem::kKindLinear, .min = 0, .max = 100, .value = 40});
    openPreview({{"MessagePreviewPeriod", OptionNode::integer(10)}, {"MessagePreviewMessage", OptionNode::text(u"abcdef")}},
                {u"UserMessageSpeed", u"Other", u"@MessagePreview"});
    advanceTo(520);
    ASSERT_EQ(shown(), u"abc");

    // Another slider leaves the pass running.
    find<lumo::zaf::Slider>("slider_Other")->requestFocus();
    velmarin::test::pump();
    press(VK_RIGHT);
    EXPECT_EQ(settings_->findItem(u"Other")->getValue(), 41);
    EXPECT_EQ(preview().getPosition(), 3);
    advanceTo(530);
    EXPECT_EQ(shown(), u"abcd");

    // The message speed restarts it 100 ms later, at the new speed.
    find<lumo::zaf::Slider>("slider_UserMessageSpeed")->requestFocus();
    velmarin::test::pump();
    press(VK_RIGHT);
    EXPECT_EQ(speed_->getLevel(), 14);
    EXPECT_EQ(shown(), u"abcdef");
    EXPECT_EQ(preview().getPosition(), 0);
    const std::int32_t period = preview().getCurrentPeriod();
    EXPECT_EQ(period, static_cast<std::int32_t>(std::floor(10 * tov::MessageSpeed::factorOf(14) + 0.5)));
    advanceTo(629);
    EXPECT_EQ(shown(), u"abcdef");
    advanceTo(630);
    EXPECT_EQ(shown(), u"a");
    advanceTo(630 + period);
    EXPECT_EQ(shown(), u"ab");
}

TEST_F(MessagePreviewPanelTest, TheOpacityItemSetsTheLabelBackground) {
    struct Case {
        std::int32_t value;
        std::int32_t divisor;
        std::int32_t opacity;
    };
    for (const Case& c : {Case{50, 100, 127}, Case{100, 100, 255}, Case{1, 0, 255}, Case{0, 0, 0}}) {
        command_.reset();
        settings_ = std::make_shared<tov::UserSettingManager>();
        auto item = std::make_shared<tov::SettingItemAnyInt>(u"WindowOpacity", u"", tov::SettingItemAnyInt::kTypeIntLinear,
                                                             c.value, 0, 100, u"", u"");
        settings_->addItem(item);
        openPreview({{"MessagePreviewBGOpacitySettingItemAnyName", OptionNode::text(u"WindowOpacity")},
                     {"MessagePreviewBGOpacityDivisor", OptionNode::integer(c.divisor)},
                     {"MessagePreviewManualMode", OptionNode::integer(1)}});
        ASSERT_NE(preview().getOpacityController(), nullptr);
        EXPECT_EQ(preview().getOpacityController()->getDivisor(), c.divisor == 0 ? 1 : c.divisor);
        EXPECT_EQ(preview().getTextLabel().getBackgroundOpacity(), c.opacity) << c.value << "/" << c.divisor;
        // The label follows every change of the item.
        if (c.divisor == 100) {
            item->setValue(20);
            EXPECT_EQ(preview().getTextLabel().getBackgroundOpacity(), 51);
        }
        window().close();
        velmarin::test::pump();
        // The window gone, the item has no observer left.
        EXPECT_EQ(item->observerCount(), 0u);
    }
}

TEST_F(MessagePreviewPanelTest, AnOpacityIdOfNoIntegerItemLeavesTheSheetsOpacity) {
    addItem({.id = u"Fake", .kind = tov::SettingItem::kKindLinear});
    for (const char16_t* id : {u"Fake", u"Missing", u""}) {
        command_.reset();
        openPreview({{"MessagePreviewBGOpacitySettingItemAnyName", OptionNode::text(id)},
                     {"MessagePreviewManualMode", OptionNode::integer(1)}});
        EXPECT_EQ(preview().getOpacityController(), nullptr);
        EXPECT_EQ(preview().getTextLabel().getBackgroundOpacity(), 255);
        window().close();
        velmarin::test::pump();
    }
}

// The bytes of a rectangle of the image, row by row.
std::string pixelsOf(const lumo::image::ImageBitmap& image, const lumo::Rect& r) {
    std::string bytes;
    const auto rowBytes = static_cast<std::size_t>(r.width) * static_cast<std::size_t>(image.getBytesPerPixel());
    for (std::int32_t y = r.y; y < r.y + r.height; ++y)
        bytes.append(reinterpret_cast<const char*>(image.getPixelAddress(r.x, y)), rowBytes);
    return bytes;
}

TEST_F(MessagePreviewPanelTest, TheVirtualFontIsFollowedAtOnce) {
    fonts_ = std::make_shared<tov::VirtualFontNameTable>();
    fonts_->addEntry(u"MessageFont", u"Message", 0, u"IPAGothic");
    openPreview({{"MessagePreviewVirtualFont", OptionNode::text(u"MessageFont")},
                 {"MessagePreviewMessage", OptionNode::text(u"永遠の風景")},
                 {"MessagePreviewManualMode", OptionNode::integer(1)}});
    const auto& renderer = preview().getTextLabel().getTextRenderer();
    ASSERT_NE(renderer, nullptr);
    const lumo::imagecompo::Point at = rootPosition(preview().getTextLabel());
    const lumo::Rect area{at.x, at.y, preview().getTextLabel().getBounds().width,
                          preview().getTextLabel().getBounds().height};
    const std::string gothic = pixelsOf(*paint(), area);

    fonts_->setFontName(u"MessageFont", u"IPAMincho");
    velmarin::test::pump();
    const std::string mincho = pixelsOf(*paint(), area);
    EXPECT_NE(mincho, gothic);

    // Back to the first face, the same pixels again.
    fonts_->setFontName(u"MessageFont", u"IPAGothic");
    velmarin::test::pump();
    EXPECT_EQ(pixelsOf(*paint(), area), gothic);
}

}  // namespace
