// The context manager as the system object builds it: names and versions of
// the save files from the scenario, the summarizers in their order, and the
// state at start as the first point a save can write.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/context/ContextManager.h"
#include "engine/context/ContextSummaryImage.h"
#include "engine/context/ContextSummaryItems.h"
#include "game/AppSystem.h"
#include "platform/text/Utf8.h"
#include "save/summary/ContextSummarizerChapter.h"
#include "tests/game/GameScenario.h"
#include "tests/game/GameTestSupport.h"

namespace {

using gametest::OptionEntries;
using velmarin::test::OptionNode;

class AppSystemContextTest : public gametest::SystemFixture {};

std::vector<std::string> summarizerNames(const tov::ContextManager& manager) {
    std::vector<std::string> names;
    for (const tov::ContextSummarizer* summarizer : manager.getSummarizers()) names.push_back(summarizer->getName());
    return names;
}

TEST_F(AppSystemContextTest, TheDefaultsNameTheFilesAndTheStartIsTheFirstPoint) {
    tov::AppSystem& system = openSystem(gametest::gameOptions());
    ASSERT_TRUE(system.init());
    const auto manager = system.getContextManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->getFileTitle(), u"TOV5 GAME CONTEXT FILE::");
    EXPECT_EQ(manager->getVersionCode(), 0);
    EXPECT_EQ(manager->getKey(), 0);
    EXPECT_EQ(manager->getExtension(), u".sdt");
    EXPECT_EQ(manager->getSlotPrefix(), u"slot");
    EXPECT_EQ(manager->getQuickPrefix(), u"quick");
    EXPECT_EQ(manager->getQuickCount(), 10);
    EXPECT_FALSE(manager->getSaveHistoryInFile());
    EXPECT_EQ(manager->getHistoryLimit(), 1);
    ASSERT_FALSE(manager->getContextDirectory().empty());
    EXPECT_EQ(manager->getContextDirectory().back(), u'/');
    EXPECT_EQ(manager->makeSlotFilePath(7), manager->getContextDirectory() + u"slot007.sdt");
    EXPECT_EQ(summarizerNames(*manager),
              (std::vector<std::string>{"date", "chapter", "comment", "thumbnail", "textarea", "use_time"}));
    // Saving right after start writes the records of every game holder.
    EXPECT_EQ(manager->getHistory().size(), 1u);
    EXPECT_EQ(manager->getHistoryPosition(), 1);
}

TEST_F(AppSystemContextTest, TheScenarioNamesTheFilesAndAGameSavesAndLoads) {
    tov::AppSystem& system = openSystem(gametest::gameOptions({
        {"Title", OptionNode::text(u"Ignored")},
        {"ContextTitle", OptionNode::text(u"Tale")},
        {"ContextVersion", OptionNode::text(u"v0")},
        {"GameContextVersion", OptionNode::text(u"v2")},
        {"GameContextVersionCode", OptionNode::integer(2)},
        {"ContextKey", OptionNode::integer(0x1A5)},
        {"ContextFileDotExtension", OptionNode::text(u".sav")},
        {"ContextFileNamePrefixSlot", OptionNode::text(u"s")},
        {"ContextFileNamePrefixQuick", OptionNode::text(u"q")},
        {"ContextMaxRecentFilesQuick", OptionNode::integer(3)},
        {"SaveGameContextQueue", OptionNode::integer(5)},
        {"SaveThumbnailSizeX", OptionNode::integer(32)},
        {"SaveThumbnailSizeY", OptionNode::integer(24)},
    }));
    ASSERT_TRUE(system.init());
    const auto manager = system.getContextManager();
    EXPECT_EQ(manager->getFileTitle(), u"TOV5 GAME CONTEXT FILE:Tale:v2");
    EXPECT_EQ(manager->getVersionCode(), 2);
    EXPECT_EQ(manager->getKey(), 0x1A5);
    EXPECT_TRUE(manager->getSaveHistoryInFile());
    EXPECT_EQ(manager->makeSlotFilePath(1), manager->getContextDirectory() + u"s001.sav");
    EXPECT_EQ(manager->makeQuickSaveFilePath(2), manager->getContextDirectory() + u"q2.sav");

    // The folder is the player's to make; a save into a missing one fails.
    std::filesystem::create_directories(lumo::text::encodeFileName(manager->getContextDirectory()));
    system.getChapterSummarizer()->setChapter(u"Prologue");
    ASSERT_TRUE(manager->recordHistoryPoint());
    const std::u16string path = manager->makeSlotFilePath(1);
    ASSERT_TRUE(manager->saveGame(path));
    const auto summary = manager->readFileSummary(path, nullptr);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->findAs<tov::ContextSummaryString>("chapter")->getValue(), u"Prologue");
    const auto thumbnail = summary->findAs<tov::ContextSummaryImage>("thumbnail");
    ASSERT_NE(thumbnail, nullptr);
    ASSERT_NE(thumbnail->getImage(), nullptr);
    EXPECT_EQ(thumbnail->getImage()->getWidth(), 32);
    EXPECT_NE(summary->findAs<tov::ContextSummaryInt>("use_time"), nullptr);
    EXPECT_NE(summary->findAs<tov::ContextSummaryDate>("date"), nullptr);
    system.getChapterSummarizer()->setChapter(u"Later");
    ASSERT_TRUE(manager->loadGame(path));
    EXPECT_EQ(system.getChapterSummarizer()->getChapter(), u"Prologue");
}

}  // namespace
