// A game saved right after start-up holds one record per game holder, in the
// order the holders were registered: from the scenario pause state to the
// stage. The order is part of the file format, so it is kept as a list of
// tags in data/saved_record_order.txt; VELMARIN_UPDATE_GOLDEN=1 rewrites it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/context/ContextManager.h"
#include "game/AppSystem.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/BodyRecordTags.h"
#include "tests/support/GameContextFileBuilder.h"
#include "tests/support/ToolRunner.h"

using gametest::OptionEntries;
using gametest::OptionNode;
using gametest::u16;
using velmarin::test::BodyRecordTags;
using velmarin::test::listBodyRecordTags;

namespace {

const std::string kGoldenTags = std::string(VELMARIN_GAME_TEST_DATA) + "/saved_record_order.txt";

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// One line per record: a tag in double quotes (tags may end in a space),
// an untagged record as the reader names it.
std::vector<std::string> asLines(const std::vector<std::string>& tags) {
    std::vector<std::string> lines;
    for (const std::string& tag : tags) lines.push_back(tag.size() == 4 ? "\"" + tag + "\"" : tag);
    return lines;
}

// The committed list, or, with VELMARIN_UPDATE_GOLDEN=1, the lines given
// written over it.
std::vector<std::string> goldenLines(const std::vector<std::string>& found) {
    if (const char* update = std::getenv("VELMARIN_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::ofstream out(kGoldenTags, std::ios::trunc);
        for (const std::string& line : found) out << line << "\n";
    }
    return readLines(kGoldenTags);
}

class SavedRecordOrderTest : public gametest::SystemFixture {
protected:
    // A fresh system started as the program starts it.
    tov::AppSystem& startSystem(const OptionEntries& options) {
        tov::AppSystem& system = openSystem(gametest::gameOptions(options));
        EXPECT_TRUE(system.init());
        EXPECT_TRUE(system.startScenario());
        return system;
    }
    BodyRecordTags tagsOf(tov::AppSystem& system, const std::vector<std::uint8_t>& file) {
        return listBodyRecordTags(file, velmarin::test::gameFileFormat(*system.getContextManager()),
                                  system.getGameContextHolders());
    }
};

TEST_F(SavedRecordOrderTest, AGameSavedAtStartHoldsItsRecordsInHolderOrder) {
    const struct {
        const char* name;
        OptionEntries options;
    } cases[] = {
        {"a scenario without options", {}},
        {"bodies scrambled with the key", {{"ContextKey", OptionNode::integer(0x1A5)}}},
        {"files with the rich header",
         {{"Title", OptionNode::text(u"Trial")},
          {"ContextFileGameGuid", OptionNode::text(u"{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}")}}},
    };
    std::vector<std::string> golden;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tov::AppSystem& system = startSystem(c.options);
        const auto contexts = system.getContextManager();
        ASSERT_NE(contexts, nullptr);
        const std::string first = root_.file("first.sdt");
        ASSERT_TRUE(contexts->saveGame(u16(first)));
        const std::vector<std::uint8_t> firstFile = velmarin::test::readAll(first);
        const BodyRecordTags saved = tagsOf(system, firstFile);
        ASSERT_TRUE(saved.ok()) << saved.failure;
        EXPECT_EQ(saved.tags.size(), system.getGameContextHolders().size());
        if (golden.empty()) golden = goldenLines(asLines(saved.tags));
        EXPECT_EQ(asLines(saved.tags), golden);

        // Loaded and saved again, the game keeps its records and their order.
        ASSERT_TRUE(contexts->loadGame(u16(first)));
        const std::string second = root_.file("second.sdt");
        ASSERT_TRUE(contexts->saveGame(u16(second)));
        const std::vector<std::uint8_t> secondFile = velmarin::test::readAll(second);
        const BodyRecordTags again = tagsOf(system, secondFile);
        ASSERT_TRUE(again.ok()) << again.failure;
        EXPECT_EQ(again.tags, saved.tags);
        // The records themselves come back byte for byte; only the summary
        // (its date) may differ between the two files.
        const auto format = velmarin::test::gameFileFormat(*contexts);
        const auto firstBody = velmarin::test::readGameFileBody(firstFile, format);
        const auto secondBody = velmarin::test::readGameFileBody(secondFile, format);
        ASSERT_TRUE(firstBody && secondBody);
        EXPECT_TRUE(std::vector<std::uint8_t>(firstBody->data(), firstBody->data() + firstBody->size()) ==
                    std::vector<std::uint8_t>(secondBody->data(), secondBody->data() + secondBody->size()));
    }
}

// The reader meets files no game wrote: it says what is wrong and never
// reads past the body.
TEST_F(SavedRecordOrderTest, TheTagReaderRefusesDamagedFilesCleanly) {
    tov::AppSystem& system = startSystem({});
    const auto contexts = system.getContextManager();
    const std::string path = root_.file("start.sdt");
    ASSERT_TRUE(contexts->saveGame(u16(path)));
    const std::vector<std::uint8_t> file = velmarin::test::readAll(path);
    const auto format = velmarin::test::gameFileFormat(*contexts);
    const auto block = velmarin::test::readGameFileBody(file, format);
    ASSERT_TRUE(block);
    const std::vector<std::uint8_t> body(block->data(), block->data() + block->size());
    const auto withBody = [&](std::vector<std::uint8_t> bytes) {
        velmarin::test::GameContextFileBuilder builder(contexts->getFileTitle(),
                                                       static_cast<std::uint32_t>(contexts->getVersionCode()));
        return builder.body(std::move(bytes)).endTag().build();
    };
    // Built field by field, the good body reads as the saved one does.
    const BodyRecordTags good = tagsOf(system, withBody(body));
    ASSERT_TRUE(good.ok()) << good.failure;
    ASSERT_EQ(good.tags.size(), system.getGameContextHolders().size());

    // The first record with a tag, its first letter's case turned.
    std::size_t tagged = 0;
    while (tagged < good.tags.size() && good.tags[tagged][0] == '(') ++tagged;
    ASSERT_LT(tagged, good.tags.size());
    std::vector<std::uint8_t> foreignTag = body;
    foreignTag[good.offsets[tagged]] ^= 0x20;
    std::string turned = good.tags[tagged];
    turned[0] = static_cast<char>(turned[0] ^ 0x20);
    std::vector<std::uint8_t> trailing = body;
    trailing.insert(trailing.end(), {'E', 'O', 'G'});
    std::vector<std::uint8_t> cutFile = file;
    cutFile.resize(file.size() - body.size() / 2);
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
        std::string failure;
    } cases[] = {
        {"an empty file", {}, "the file has no readable body"},
        {"a file cut inside its body", cutFile, "the file has no readable body"},
        {"another game's title", velmarin::test::GameContextFileBuilder(u"TOV5 GAME CONTEXT FILE:Other:").body(body).build(),
         "the file has no readable body"},
        {"a foreign tag", withBody(foreignTag),
         "record " + std::to_string(tagged + 1) + " at byte " + std::to_string(good.offsets[tagged]) + " (" + turned +
             "): refused by its holder"},
        {"bytes after the last record", withBody(trailing), "3 bytes after the last record"},
        {"a body of four bytes", withBody({body.begin(), body.begin() + 4}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BodyRecordTags read = tagsOf(system, c.file);
        EXPECT_FALSE(read.ok());
        if (!c.failure.empty()) { EXPECT_EQ(read.failure, c.failure); }
    }
    // A body cut anywhere is refused: by the holder whose record it cuts,
    // or because the records run out before the holders do.
    for (std::size_t size = 1; size < body.size(); size += 1 + size / 8) {
        SCOPED_TRACE(size);
        const BodyRecordTags read = tagsOf(system, withBody({body.begin(), body.begin() + static_cast<std::ptrdiff_t>(size)}));
        EXPECT_FALSE(read.ok());
        EXPECT_LE(read.tags.size(), good.tags.size());
    }
    // After all that the game still loads.
    EXPECT_TRUE(contexts->loadGame(u16(path)));
}

}  // namespace
