/*
 * Tests how CompanionContext reads a game's identity, folder kind, save extension, minimum window
 * size and forced setting status from a scenario's options. contextOf writes a scenario holding
 * only the given options to a scratch folder and initialises a context from that one path. It also
 * checks that no message box was shown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/companion/CompanionContext.h"
#include "programs/tov5_settings/model/SettingsTexts.h"
#include "tests/companions/CompanionTestSupport.h"
#include "tests/support/TempDir.h"

using companiontest::FakeBoxes;
using companiontest::OptionEntries;
using companiontest::OptionNode;
using companiontest::registryMap;
using companiontest::u16;

namespace {

companion::CompanionContext contextOf(OptionEntries options) {
    velmarin::test::TempDir dir("velmarin-companion");
    companiontest::writeScenario(dir.file("game.sec5"), std::move(options));
    FakeBoxes boxes;
    companion::CompanionContext context;
    // The context is read while the scratch folder still exists; init must succeed without opening
    // any box.
    EXPECT_TRUE(context.init({u16(dir.file("game.sec5"))}, u"", boxes, tov5settings::settingsToolTexts()));
    EXPECT_TRUE(boxes.calls.empty());
    return context;
}

OptionNode mainWindow(std::int32_t width, std::int32_t height) {
    return OptionNode::map({{"ClientWidth", OptionNode::integer(width)}, {"ClientHeight", OptionNode::integer(height)}});
}

}  // namespace

TEST(CompanionContextTest, TheScenarioNamesTheGameAndItsKey) {
    const companion::CompanionContext context =
        contextOf({{"Title", OptionNode::text(u"遊戯")}, {"Registry", registryMap(u"Maker", u"Game", u"Cat")}});
    EXPECT_EQ(context.title, u"遊戯");
    EXPECT_EQ(context.manufacturer, u"Maker");
    EXPECT_EQ(context.application, u"Game");
    EXPECT_EQ(context.category, u"Cat");
    // The global id is built from the manufacturer and application only, so the category "Cat"
    // does not appear in it.
    EXPECT_EQ(context.globalAppId, u"QuillmarshVersion5.GlobalAppId.Maker.Game");
}

TEST(CompanionContextTest, MissingOptionsGiveTheirDefaults) {
    // With no options every field takes its default: empty names and id, folder kind 2, ".sdt"
    // saves, a 640 by 480 minimum and no forced status.
    const companion::CompanionContext context = contextOf({});
    EXPECT_EQ(context.title, u"");
    EXPECT_EQ(context.manufacturer, u"");
    EXPECT_EQ(context.globalAppId, u"");
    EXPECT_EQ(context.defaultDirType, 2);
    EXPECT_EQ(context.saveFileExtension, u".sdt");
    EXPECT_EQ(context.minWidth, 640);
    EXPECT_EQ(context.minHeight, 480);
    EXPECT_EQ(context.forcedStatus, nullptr);
}

TEST(CompanionContextTest, TheFolderKindOutsideOneToThreeBecomesTwo) {
    // Stored kinds 1, 2 and 3 are kept; 0, 7 and -1 all become 2.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 2}, {7, 2}, {-1, 2}, {1, 1}, {2, 2}, {3, 3}};
    for (const auto& [stored, kind] : cases) {
        SCOPED_TRACE(stored);
        EXPECT_EQ(contextOf({{"ContextDirTypeDefault", OptionNode::integer(stored)}}).defaultDirType, kind);
    }
}

TEST(CompanionContextTest, AMinimumSizeBelowOneIsNone) {
    struct Case {
        std::int32_t width, height, minWidth, minHeight;
    };
    // Each side is handled alone: -5 and 0 give 0, 1 stays 1. A MainWindow entry replaces the 640
    // by 480 default even when both sides come out 0.
    const Case cases[] = {{-5, 0, 0, 0}, {0, 1, 0, 1}, {800, 600, 800, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const companion::CompanionContext context = contextOf({{"MainWindow", mainWindow(c.width, c.height)}});
        EXPECT_EQ(context.minWidth, c.minWidth);
        EXPECT_EQ(context.minHeight, c.minHeight);
    }
}

TEST(CompanionContextTest, TheSaveFileExtensionAndTheForcedStatusAreKept) {
    const companion::CompanionContext context =
        contextOf({{"ContextFileDotExtension", OptionNode::text(u".sav")},
                   {"SettingItemForcedStatus", OptionNode::map({{"WindowResizable", OptionNode::map({})}})}});
    EXPECT_EQ(context.saveFileExtension, u".sav");
    ASSERT_NE(context.forcedStatus, nullptr);
    EXPECT_NE(context.forcedStatus->find("WindowResizable"), nullptr);
    // Anything but a map is no forced status.
    EXPECT_EQ(contextOf({{"SettingItemForcedStatus", OptionNode::integer(1)}}).forcedStatus, nullptr);
}
