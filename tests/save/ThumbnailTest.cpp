// The thumbnail: a picture of the screen area stretched to the thumbnail's
// size, stored as a BMP that other tools read, and the strict reader of it.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/context/ContextManager.h"
#include "engine/context/ContextSummaryImage.h"
#include "image/ImageBitmap.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "platform/text/Utf8.h"
#include "save/summary/ContextSummarizerThumbnail.h"
#include "screen/compo/Component.h"
#include "screen/screen2d/Canvas.h"
#include "tests/support/GameContextFileBuilder.h"
#include "tests/support/TempDir.h"

namespace {

using velmarin::test::GameContextFileBuilder;

// Paints each pixel from its position, so a stretch shows where it sampled.
class PatternComponent : public lumo::imagecompo::Component {
public:
    // Writes its whole bounds, whatever the clip: painted on one thread.
    bool paintsInBands() const override { return false; }
    // Blue = x, green = y, red = x + y, each cut to 8 bits, so a thumbnail pixel tells which area
    // pixel it was sampled from.
    void paintSelf(lumo::screen2d::Canvas& canvas) override {
        lumo::image::ImageBitmap& image = *canvas.getImage();
        for (std::int32_t y = 0; y < getBounds().height; ++y)
            for (std::int32_t x = 0; x < getBounds().width; ++x) {
                // Adding the image's offsets puts each value at the component's own pixel in the
                // canvas image.
                std::uint8_t* p = image.getPixelAddress(x + image.getOffsetX(), y + image.getOffsetY());
                p[0] = static_cast<std::uint8_t>(x);
                p[1] = static_cast<std::uint8_t>(y);
                p[2] = static_cast<std::uint8_t>(x + y);
            }
    }
};

// The area sits at the origin; applyPendingChanges makes bounds and visibility take effect before
// a summarizer paints it.
std::shared_ptr<PatternComponent> screenArea(std::int32_t width, std::int32_t height) {
    auto component = std::make_shared<PatternComponent>();
    component->setBounds(0, 0, width, height);
    component->setVisible(true);
    component->applyPendingChanges();
    return component;
}

// The item's bytes exactly as it writes them into a save.
std::vector<std::uint8_t> payloadOf(const tov::ContextSummaryItem& item) {
    lumo::io::ByteArrayOutputStream out;
    item.write(out);
    return std::vector<std::uint8_t>(out.data(), out.data() + out.size());
}

TEST(ThumbnailTest, TheDefaultSizeStoresA240By180Bmp) {
    const auto area = screenArea(640, 480);
    tov::ContextSummarizerThumbnail thumbnail(area, 240, 180);
    const auto item = thumbnail.summarize();
    ASSERT_NE(item, nullptr);
    // 54 header bytes plus 180 rows of 240 * 3 = 720 bytes, already a multiple of four, gives 54 +
    // 129,600 = 129,654.
    EXPECT_EQ(item->getSize(), 129654);
    const auto payload = payloadOf(*item);
    ASSERT_EQ(payload.size(), 129654u);
    // The last thumbnail pixel comes from the area's last few columns and rows
    // (blue = x, green = y, both modulo 256).
    const auto image = std::static_pointer_cast<tov::ContextSummaryImage>(item)->getImage();
    const std::uint8_t* p = image->getPixelAddress(239, 179);
    // Shrinking 640 columns to 240 samples about every 2.67 columns, so the last thumbnail column
    // comes from columns 636 to 639, blue 124 to 127; rows 477 to 479 give green 221 to 223.
    EXPECT_GE(p[0], 636 % 256);
    EXPECT_LE(p[0], 639 % 256);
    EXPECT_GE(p[1], 477 % 256);
    EXPECT_LE(p[1], 479 % 256);
}

TEST(ThumbnailTest, OtherToolsReadTheStoredBmp) {
    const auto area = screenArea(320, 200);
    tov::ContextSummarizerThumbnail thumbnail(area, 240, 180);
    const auto item = thumbnail.summarize();
    ASSERT_NE(item, nullptr);
    const auto payload = payloadOf(*item);
    const auto image = std::static_pointer_cast<tov::ContextSummaryImage>(item)->getImage();
    // Pillow's pixels as RGB; ours are stored blue first.
    const auto rgb = [&image](std::int32_t x, std::int32_t y) {
        const std::uint8_t* p = image->getPixelAddress(x, y);
        return "(" + std::to_string(p[2]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[0]) + ")";
    };
    velmarin::test::TempDir dir("velmarin-thumbnail");
    const std::string path = dir.file("thumbnail.bmp");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(payload.data()),
                                                static_cast<std::streamsize>(payload.size()));
    // Runs a shell command and returns all it printed; a command that cannot start gives an empty
    // string, which fails the comparison.
    const auto run = [](const std::string& command) {
        std::string output;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
            pclose(pipe);
        }
        return output;
    };
    // With 2>&1 an error from identify appears in the mismatch; success needs the plain Windows
    // BMP3 form at 240 x 180.
    EXPECT_EQ(run("identify -format '%m %wx%h' '" + path + "' 2>&1"), "BMP3 240x180");
    // The two opposite corners would change if rows or columns were stored in a different order
    // than ours, so Pillow agreeing with our pixels checks the layout.
    const std::string script = "from PIL import Image; im = Image.open('" + path +
                               "'); print(im.size, im.mode, im.getpixel((239, 0)), im.getpixel((0, 179)))";
    EXPECT_EQ(run(std::string(VELMARIN_PILLOW_PYTHON) + " -c \"" + script + "\" 2>&1"),
              "(240, 180) RGB " + rgb(239, 0) + " " + rgb(0, 179) + "\n");
}

TEST(ThumbnailTest, StridesArePaddedToFourBytes) {
    // Each row is padded to four bytes: width 1 takes 3 bytes padded to 4, width 2 takes 6 padded
    // to 8, width 240 takes exactly 720; times 3 rows, plus the 54-byte header.
    for (const auto& [width, size] : {std::pair{1, 54 + 4 * 3}, std::pair{2, 54 + 8 * 3}, std::pair{240, 54 + 720 * 3}}) {
        tov::ContextSummaryImage item(lumo::image::ImageBRGB::create(width, 3, 4, true));
        EXPECT_EQ(item.getSize(), size) << width;
        EXPECT_EQ(payloadOf(item).size(), static_cast<std::size_t>(size)) << width;
    }
    // With no image the item still writes the full 54-byte header and no pixel rows.
    tov::ContextSummaryImage none(nullptr);
    EXPECT_EQ(none.getSize(), 54);
    EXPECT_EQ(payloadOf(none).size(), 54u);
}

// Sizes no reader would take give no thumbnail, and the save goes on.
TEST(ThumbnailTest, RefusedSizesGiveNoThumbnailAndTheSaveGoesOn) {
    const auto area = screenArea(64, 48);
    for (const auto& [width, height] :
         {std::pair{0, 180}, std::pair{240, -1}, std::pair{20000, 180}, std::pair{16384, 16384}, std::pair{1025, 10}}) {
        tov::ContextSummarizerThumbnail thumbnail(area, width, height);
        EXPECT_EQ(thumbnail.summarize(), nullptr) << width << " x " << height;
        velmarin::test::TempDir dir("velmarin-thumbnail");
        tov::ContextManager manager;
        manager.setContextDirectory(lumo::text::decodeFileName(dir.path() + "/"));
        manager.addSummarizer(&thumbnail);
        // A one-byte body is enough for saveBlock; the cast gives write access to the block's
        // stream.
        tov::ContextBlock block = std::make_shared<lumo::io::ByteArrayOutputStream>();
        std::const_pointer_cast<lumo::io::ByteArrayOutputStream>(block)->write(1);
        ASSERT_TRUE(manager.saveBlock(manager.makeSlotFilePath(0), block));
        const auto summary = manager.readSlotSummary(0, nullptr);
        ASSERT_NE(summary, nullptr);
        // The save went through and the summary exists but holds no items: a refused thumbnail is
        // left out instead of failing the save.
        EXPECT_EQ(summary->size(), 0u);
    }
    // No screen area also gives no thumbnail.
    tov::ContextSummarizerThumbnail without({}, 240, 180);
    EXPECT_EQ(without.summarize(), nullptr);
}

// (x + y) * 0x010101 copies x + y into each of the three low bytes, an even grey while x + y stays
// below 256.
std::uint32_t grey(std::int32_t x, std::int32_t y) { return static_cast<std::uint32_t>((x + y) * 0x010101); }

struct BmpCase {
    const char* name;
    GameContextFileBuilder::BmpFields fields;
    bool readable;
};

class BmpReaderTest : public ::testing::TestWithParam<BmpCase> {};

// A readable payload must read back and rewrite byte for byte; any other must throw
// IOFormatException rather than give an item.
TEST_P(BmpReaderTest, OnlyTheStoredFormIsRead) {
    const auto payload = GameContextFileBuilder::bmpPayload(GetParam().fields, grey);
    lumo::io::MemoryInputStream in(payload.data(), payload.data() + payload.size());
    if (!GetParam().readable) {
        EXPECT_THROW(tov::ContextSummaryImage::Type::instance().read(in, payload.size()), lumo::io::IOFormatException);
        return;
    }
    const auto item = std::dynamic_pointer_cast<tov::ContextSummaryImage>(
        tov::ContextSummaryImage::Type::instance().read(in, payload.size()));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(payloadOf(*item), payload);
}

// Accepted: the thumbnail size and width 1024; refused: either side at 1025, a negative height, a
// colour table, 32 bits per pixel, compression, and a 108-byte header.
INSTANTIATE_TEST_SUITE_P(Bmps, BmpReaderTest,
                         ::testing::Values(BmpCase{"Thumbnail", {240, 180}, true}, BmpCase{"Widest", {1024, 2}, true},
                                           BmpCase{"Width1025", {1025, 2}, false},
                                           BmpCase{"Height1025", {2, 1025}, false},
                                           BmpCase{"TopDown", {4, -3}, false},
                                           BmpCase{"ColourTable", {4, 3, 40, 24, 0, 256}, false},
                                           BmpCase{"ThirtyTwoBits", {4, 3, 40, 32}, false},
                                           BmpCase{"Compressed", {4, 3, 40, 24, 1}, false},
                                           BmpCase{"OtherHeader", {4, 3, 108}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BmpReaderTest, AnUnreadableThumbnailMakesTheSummaryUnreadable) {
    velmarin::test::TempDir dir("velmarin-thumbnail");
    tov::ContextManager manager;
    manager.setContextDirectory(lumo::text::decodeFileName(dir.path() + "/"));
    // This summarizer is constructed but never added to the manager; the file's thumbnail item is
    // 1025 pixels wide.
    tov::ContextSummarizerThumbnail registers({}, 240, 180);
    const std::string path = dir.file("slot001.sdt");
    const auto bytes = GameContextFileBuilder(u"")
                           .item("thumbnail", "Imag", GameContextFileBuilder::bmpPayload({1025, 1}, grey))
                           .body({1})
                           .build();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    // One unreadable item makes readSlotSummary return null for the whole summary, not a summary
    // without that item.
    EXPECT_EQ(manager.readSlotSummary(1, nullptr), nullptr);
}

}  // namespace
