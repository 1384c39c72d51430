// The context manager as the system object builds it: names and versions of
// the save files from the scenario, the summarizers in their order, and the
// state at start as the first point a save can write.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/context/ContextManager.h"
#include "engine/context/ContextSummaryImage.h"
#include "engine/context/ContextSummaryItems.h"
#include "game/AppSystem.h"
#include "platform/text/Utf8.h"
#include "save/features/FeatureMap.h"
#include "save/features/FeatureRefusal.h"
#include "save/features/GameFeatureRequest.h"
#include "save/header/ContextFileHeaderRich.h"
#include "save/summary/ContextSummarizerChapter.h"
#include "tests/game/GameScenario.h"
#include "tests/game/GameTestSupport.h"

namespace {

using gametest::OptionEntries;
using velmarin::test::OptionNode;

// Adds nothing to the shared system fixture; each test opens its own system through openSystem
// with the options it needs.
class AppSystemContextTest : public gametest::SystemFixture {};

// Collects the summarizer names in the manager's own order, so comparing the result checks the
// order as well as the set.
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
    // With neither a context title nor a game context version given, both parts of the file title
    // are empty and it ends in two colons.
    EXPECT_EQ(manager->getFileTitle(), u"TOV5 GAME CONTEXT FILE::");
    EXPECT_EQ(manager->getVersionCode(), 0);
    EXPECT_EQ(manager->getKey(), 0);
    EXPECT_EQ(manager->getExtension(), u".sdt");
    EXPECT_EQ(manager->getSlotPrefix(), u"slot");
    EXPECT_EQ(manager->getQuickPrefix(), u"quick");
    EXPECT_EQ(manager->getQuickCount(), 10);
    // Stays off by default; the second test turns it on by giving SaveGameContextQueue.
    EXPECT_FALSE(manager->getSaveHistoryInFile());
    EXPECT_EQ(manager->getHistoryLimit(), 1);
    ASSERT_FALSE(manager->getContextDirectory().empty());
    EXPECT_EQ(manager->getContextDirectory().back(), u'/');
    // The slot number is padded to three digits: slot 7 becomes slot007 with the default
    // extension.
    EXPECT_EQ(manager->makeSlotFilePath(7), manager->getContextDirectory() + u"slot007.sdt");
    EXPECT_EQ(summarizerNames(*manager),
              (std::vector<std::string>{"features", "date", "chapter", "comment", "thumbnail", "textarea", "use_time"}));
    // No rich header is built unless the game has both an identifier and a title, and the defaults
    // give neither.
    EXPECT_EQ(manager->getFileHeader(), nullptr);
    // Saving right after start writes the records of every game holder.
    EXPECT_EQ(manager->getHistory().size(), 1u);
    // The position sits just past the one point that start-up recorded.
    EXPECT_EQ(manager->getHistoryPosition(), 1);
}

// Title and ContextVersion are given but don't reach the file title; it takes ContextTitle and
// GameContextVersion, which is why Tale and v2 appear and Ignored and v0 don't.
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
    // Quick-save numbers aren't padded: quick save 2 with prefix q gives q2.sav, whereas slot 1
    // gives s001.sav.
    EXPECT_EQ(manager->makeQuickSaveFilePath(2), manager->getContextDirectory() + u"q2.sav");

    // The folder is the player's to make; a save into a missing one fails.
    std::filesystem::create_directories(lumo::text::encodeFileName(manager->getContextDirectory()));
    // The chapter is set before the point is recorded and the game saved, so the saved summary
    // carries Prologue.
    system.getChapterSummarizer()->setChapter(u"Prologue");
    ASSERT_TRUE(manager->recordHistoryPoint());
    const std::u16string path = manager->makeSlotFilePath(1);
    ASSERT_TRUE(manager->saveGame(path));
    // Reads only the summaries at the front of the file, without loading the game state.
    const auto summary = manager->readFileSummary(path, nullptr);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->findAs<tov::ContextSummaryString>("chapter")->getValue(), u"Prologue");
    const auto thumbnail = summary->findAs<tov::ContextSummaryImage>("thumbnail");
    ASSERT_NE(thumbnail, nullptr);
    ASSERT_NE(thumbnail->getImage(), nullptr);
    // The stored thumbnail follows SaveThumbnailSizeX, 32 here, not the default width.
    EXPECT_EQ(thumbnail->getImage()->getWidth(), 32);
    EXPECT_NE(summary->findAs<tov::ContextSummaryInt>("use_time"), nullptr);
    EXPECT_NE(summary->findAs<tov::ContextSummaryDate>("date"), nullptr);
    // Changing the chapter after the save and then loading shows that loadGame replaces the
    // in-memory state with the file's.
    system.getChapterSummarizer()->setChapter(u"Later");
    ASSERT_TRUE(manager->loadGame(path));
    EXPECT_EQ(system.getChapterSummarizer()->getChapter(), u"Prologue");
}

// Reads the whole file as raw bytes; a file that can't be opened gives an empty vector.
std::vector<std::uint8_t> fileBytes(const std::u16string& path) {
    std::ifstream in(lumo::text::encodeFileName(path), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Assembles a little-endian 32-bit value, e.g. bytes 01 00 00 00 give 1; only the top byte is cast
// first, because shifting a promoted byte by 24 as int could reach the sign bit. The caller must
// ensure at + 3 is in range.
std::uint32_t u32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// The header goes in front of every game file only for a game with an
// identifier and a title; its thumbnail fields point at the summary's BMP.
TEST_F(AppSystemContextTest, AGameWithAnIdentifierAndATitleWritesTheRichHeader) {
    // The second case below carries 31 hex digits, one fewer than the bare 32-digit form the
    // options test accepts, and expects no header.
    const char16_t* const guid = u"{0611168F-AD1D-4D56-8C10-4D2C0D113049}";
    const struct {
        const char* what;
        OptionEntries options;
        bool header;
    } cases[] = {
        {"identifier and title", {{"ContextFileGameGuid", OptionNode::text(guid)}, {"Title", OptionNode::text(u"Tale")}},
         true},
        {"31 digits",
         {{"ContextFileGameGuid", OptionNode::text(u"0611168fad1d4d568c104d2c0d11304")},
          {"Title", OptionNode::text(u"Tale")}},
         false},
        {"no identifier", {{"Title", OptionNode::text(u"Tale")}}, false},
    };
    for (const auto& c : cases) {
        tov::AppSystem& system = openSystem(gametest::gameOptions(c.options));
        ASSERT_TRUE(system.init()) << c.what;
        const auto manager = system.getContextManager();
        EXPECT_EQ(manager->getFileHeader() != nullptr, c.header) << c.what;
        std::filesystem::create_directories(lumo::text::encodeFileName(manager->getContextDirectory()));
        const std::u16string path = manager->makeSlotFilePath(1);
        ASSERT_TRUE(manager->saveGame(path)) << c.what;
        const std::vector<std::uint8_t> bytes = fileBytes(path);
        // Both branches read at most the first few dozen bytes, and the header branch also reads
        // past the value checked at byte 8, so the file must be longer than that value.
        ASSERT_GT(bytes.size(), 8232u) << c.what;
        if (!c.header) {
            // Without the header the file opens directly with the file title, whose first two
            // characters T and O each take two bytes with a zero high byte.
            EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), std::string("T\0O\0", 4)) << c.what;
            continue;
        }
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RGMH");
        EXPECT_EQ(u32At(bytes, 4), 1u);
        EXPECT_EQ(u32At(bytes, 8), 8232u);
        // The BMP offset is 64-bit, stored as a low half at byte 12 and a high half at byte 16.
        const std::uint64_t offset = u32At(bytes, 12) | (static_cast<std::uint64_t>(u32At(bytes, 16)) << 32);
        ASSERT_LT(8232 + offset + 1, bytes.size());
        // The offset counts from the value found at byte 8: with an offset of 100 the B of the
        // bitmap signature is expected at byte 8332.
        EXPECT_EQ(bytes[8232 + offset], 'B');
        EXPECT_EQ(bytes[8233 + offset], 'M');
        EXPECT_EQ(u32At(bytes, 20), 129654u);
        // This matches the first byte of the GameGuid that the options test expects for the same
        // identifier text.
        EXPECT_EQ(bytes[24], 0x8F);
        // The title Tale is expected to start at byte 40.
        EXPECT_EQ(bytes[40], 'T');
        // A file with the rich header in front must still yield its summaries and load.
        EXPECT_NE(manager->readFileSummary(path, nullptr), nullptr);
        EXPECT_TRUE(manager->loadGame(path));
    }
}

TEST_F(AppSystemContextTest, TheFeaturesOfTheScenarioAreReadAndEveryGameNamesThoseItNeeds) {
    tov::AppSystem& system = openSystem(gametest::gameOptions(
        {{"Features", OptionNode::tuple({OptionNode::map({{"Id", OptionNode::text(u"extra")}}),
                                         OptionNode::map({{"Id", OptionNode::text(u"later")},
                                                          {"Files", OptionNode::tuple({OptionNode::text(u"x.dat")})}})})}}));
    ASSERT_TRUE(system.init());
    const auto features = system.getFeatureMap();
    ASSERT_NE(features, nullptr);
    // Each map in the Features tuple becomes one entry, so two maps give two.
    EXPECT_EQ(features->entries().size(), 2u);
    const auto manager = system.getContextManager();
    std::filesystem::create_directories(lumo::text::encodeFileName(manager->getContextDirectory()));
    const std::u16string path = manager->makeSlotFilePath(2);
    // Only the requested features go into the save, and loading restores exactly that set.
    system.getGameFeatureRequest()->add(u"extra");
    ASSERT_TRUE(manager->saveCurrentGame(path));
    EXPECT_TRUE(manager->loadGame(path));
    EXPECT_EQ(system.getGameFeatureRequest()->getRequested(), (tov::FeatureIdSet{u"extra"}));
    // later is the feature that lists a file; once it is requested and saved, the test expects it
    // to be reported as unavailable and the load to be refused.
    system.getGameFeatureRequest()->add(u"later");
    ASSERT_TRUE(manager->saveCurrentGame(path));
    const auto summary = manager->readFileSummary(path, nullptr);
    ASSERT_NE(summary, nullptr);
    EXPECT_NE(tov::describeUnavailableFeatures(*summary, *features, system.getSecReader().get()), u"");
    EXPECT_FALSE(manager->loadGame(path));
}

}  // namespace
