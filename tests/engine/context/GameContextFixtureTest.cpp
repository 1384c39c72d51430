// The bytes of a game-context file as the game writes it, pinned: a fixed
// clock, one item of each plain kind and a thumbnail, a scrambled body and a
// history. game_context_reader.py walks the same fixture from the layout.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "tests/engine/context/ContextTestManager.h"
#include "tests/support/GameContextFileBuilder.h"

namespace {

// Parses whitespace-separated hexadecimal tokens, one byte each, which is the format toHex writes.
std::vector<std::uint8_t> readHex(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::uint8_t> bytes;
    std::string token;
    while (in >> token) bytes.push_back(static_cast<std::uint8_t>(std::stoul(token, nullptr, 16)));
    return bytes;
}

// Sixteen bytes to a line, separated by spaces, so a failing run's output can replace the fixture
// file as it stands.
std::string toHex(const std::vector<std::uint8_t>& bytes) {
    std::ostringstream out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char text[4];
        std::snprintf(text, sizeof text, "%02x", bytes[i]);
        out << text << ((i % 16 == 15) ? "\n" : " ");
    }
    return out.str();
}

// Each channel depends on the pixel's position, so a swapped row, column or channel changes the
// bytes: pixel (2,1) gets 0x21, 0x42 and 0x81 in its first three bytes.
std::shared_ptr<lumo::image::ImageBRGB> smallPicture() {
    std::shared_ptr<lumo::image::ImageBRGB> image = lumo::image::ImageBRGB::create(3, 2, 4, true);
    for (std::int32_t y = 0; y < 2; ++y)
        for (std::int32_t x = 0; x < 3; ++x) {
            std::uint8_t* p = image->getPixelAddress(x, y);
            p[0] = static_cast<std::uint8_t>(0x10 * x + y);  // blue
            p[1] = static_cast<std::uint8_t>(0x40 + x);
            p[2] = static_cast<std::uint8_t>(0x80 + y);
        }
    return image;
}

TEST(GameContextFixtureTest, TheWriterGivesTheFixtureBytes) {
    velmarin::test::ContextTestManager fixture;
    tov::ContextManager& manager = fixture.manager;
    // The key, version code and history settings all shape the written bytes, so they must stay as
    // they are for the output to match the fixture.
    manager.setKey(0x5A);
    manager.setVersionCode(3);
    manager.setSaveHistoryInFile(true);
    manager.setHistoryLimit(2);
    velmarin::test::FixedSummarizer chapter("chapter", std::make_shared<tov::ContextSummaryString>(u"Ch"));
    velmarin::test::FixedSummarizer useTime("use_time", std::make_shared<tov::ContextSummaryInt>(3723));
    velmarin::test::FixedSummarizer thumbnail("thumbnail", std::make_shared<tov::ContextSummaryImage>(smallPicture()));
    manager.addSummarizer(&chapter);
    manager.addSummarizer(&useTime);
    manager.addSummarizer(&thumbnail);
    fixture.first.value = 0x1234;
    fixture.second.value = 0x42;
    fixture.second.padding = 3;
    // Two history points, with the first holder's value changed between them, stay within the
    // limit of 2 set above.
    ASSERT_TRUE(manager.recordHistoryPoint());
    fixture.first.value = 0x5678;
    ASSERT_TRUE(manager.recordHistoryPoint());
    // The file is read back as slot001.sdt, so the test also pins the name that slot 1 maps to.
    const std::u16string path = manager.makeSlotFilePath(1);
    ASSERT_TRUE(manager.saveGame(path));
    const auto written = velmarin::test::readAll(fixture.file("slot001.sdt"));
    const auto expected = readHex(VELMARIN_CONTEXT_DATA "/fixture.sdt.hex");
    // On a mismatch the written bytes are printed in the fixture's own format.
    EXPECT_EQ(written, expected) << "written:\n" << toHex(written);
}

}  // namespace
