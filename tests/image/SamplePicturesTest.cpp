// The sample's pictures and its title's: sizes, the alpha where the sample
// relies on it, and the archives read back through the engine's own reader
// pixel for pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <string>

#include "image/loaders/IarLoader.h"
#include "tests/support/SamplePictures.h"
#include "tests/support/TempDir.h"
#include "tests/support/TitlePictures.h"

namespace velmarin::test {
namespace {

using lumo::image::Image;

// The tests take the fourth byte at the pixel's address as its alpha.
std::uint8_t alphaAt(const Image& image, std::int32_t x, std::int32_t y) { return image.getPixelAddress(x, y)[3]; }

// Every pixel of the loaded image equals the region of the drawn one at (x0, y0), first bytesPerPixel bytes.
void expectSamePixels(const Image& loaded, const Image& drawn, std::int32_t x0, std::int32_t y0,
                      std::int32_t bytesPerPixel, const std::string& what) {
    // Every mismatch is counted, but only the first three are reported. The final check gives the
    // total.
    std::int32_t mismatches = 0;
    for (std::int32_t y = 0; y < loaded.getHeight(); ++y) {
        for (std::int32_t x = 0; x < loaded.getWidth(); ++x) {
            const std::uint8_t* a = loaded.getPixelAddress(x, y);
            // The drawn image is read at (x0, y0), so a loaded piece can be compared with its
            // region of a larger drawing, as the frame pieces are.
            const std::uint8_t* b = drawn.getPixelAddress(x0 + x, y0 + y);
            if (!std::equal(a, a + bytesPerPixel, b) && ++mismatches <= 3)
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") differs";
        }
    }
    EXPECT_EQ(mismatches, 0) << what;
}

// The fixture builds the in-memory archive again for each test. load reads one record of it by
// number.
class SamplePicturesTest : public ::testing::Test {
protected:
    std::unique_ptr<Image> load(std::int32_t number) {
        return lumo::image::loadIarFromMemory(std::span<const std::uint8_t>(archive_), number, false);
    }
    std::vector<std::uint8_t> archive_ = samplePictureArchive();
};

TEST_F(SamplePicturesTest, EveryRecordReadsBackWithItsKindSizeAndPixels) {
    const auto background = drawSampleBackground();
    const auto figure = drawSampleFigure();
    const auto frame = drawSampleFrame();
    const auto mark = drawSampleWaitMark();
    const auto rule = drawSampleRule();
    const auto tip = drawSampleHistoryTip();
    struct Case {
        std::int32_t number;
        std::int32_t type;
        const Image* drawn;
        std::int32_t x0, y0, width, height, bytes;
    };
    // Only the first bytes of each pixel are compared. For 3-byte records, the drawn image's
    // fourth byte is ignored.
    std::vector<Case> cases{
        {kSampleBackground, lumo::image::kImageTypeBRGB, background.get(), 0, 0, 640, 480, 3},
        {kSampleFigure, lumo::image::kImageTypeBARGB, figure.get(), 0, 0, 160, 320, 4},
        {kSampleWaitMark, lumo::image::kImageTypeBARGB, mark.get(), 0, 0, 16, 16, 4},
        {kSampleRule, lumo::image::kImageTypeBS, rule.get(), 0, 0, 640, 480, 1},
        {kSampleHistoryTip, lumo::image::kImageTypeBRGB, tip.get(), 0, 0, kSampleHistoryTipWidth,
         kSampleHistoryTipHeight, 3},
    };
    // The 48 x 48 frame is cut row by row into nine 16 x 16 pieces. Piece 4 is at (16, 16), the
    // centre, and piece 5 is at (32, 16).
    for (std::int32_t piece = 0; piece < 9; ++piece)
        cases.push_back({kSampleFrameFirst + piece, lumo::image::kImageTypeBARGB, frame.get(), piece % 3 * 16,
                         piece / 3 * 16, 16, 16, 4});
    // The list must name every record of the archive exactly once.
    ASSERT_EQ(cases.size(), static_cast<std::size_t>(kSamplePictureCount));
    for (const Case& c : cases) {
        SCOPED_TRACE("record " + std::to_string(c.number));
        const auto loaded = load(c.number);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->getType(), c.type);
        EXPECT_EQ(loaded->getWidth(), c.width);
        EXPECT_EQ(loaded->getHeight(), c.height);
        expectSamePixels(*loaded, *c.drawn, c.x0, c.y0, c.bytes, "record " + std::to_string(c.number));
    }
    // A number equal to the count is one past the last record, so it gives no image.
    EXPECT_EQ(load(kSamplePictureCount), nullptr);
}

TEST_F(SamplePicturesTest, FigureIsCutOutWithSmoothEdges) {
    const auto figure = drawSampleFigure();
    // The corners and two points near the side edges must be fully clear.
    for (auto [x, y] : {std::pair{0, 0}, {159, 0}, {0, 319}, {159, 319}, {5, 160}, {154, 160}})
        EXPECT_EQ(alphaAt(*figure, x, y), 0) << x << ", " << y;
    // Points inside the body must be fully opaque.
    for (auto [x, y] : {std::pair{80, 150}, {80, 52}, {64, 300}, {30, 150}})
        EXPECT_EQ(alphaAt(*figure, x, y), 255) << x << ", " << y;
    std::int32_t partial = 0;
    for (std::int32_t y = 0; y < figure->getHeight(); ++y)
        for (std::int32_t x = 0; x < figure->getWidth(); ++x)
            if (const std::uint8_t a = alphaAt(*figure, x, y); a > 0 && a < 255) ++partial;
    // At least one pixel with alpha strictly between 0 and 255 must exist.
    EXPECT_GT(partial, 0) << "the rounded corners are anti-aliased";
}

TEST_F(SamplePicturesTest, FrameHasRoundOuterCornersOpaqueBorderAndTranslucentInside) {
    const auto frame = drawSampleFrame();
    ASSERT_EQ(frame->getWidth(), 48);
    ASSERT_EQ(frame->getHeight(), 48);
    // The four corners are clear, while the middle of each side is opaque.
    for (auto [x, y] : {std::pair{0, 0}, {47, 0}, {0, 47}, {47, 47}}) EXPECT_EQ(alphaAt(*frame, x, y), 0);
    for (auto [x, y] : {std::pair{24, 0}, {24, 2}, {0, 24}, {47, 24}, {24, 47}}) EXPECT_EQ(alphaAt(*frame, x, y), 255);
    // The centre piece, tiled under the text, is translucent throughout.
    for (std::int32_t y = 16; y < 32; ++y) {
        // Columns and rows 16..31 are exactly piece 4 of the 3 x 3 cut.
        for (std::int32_t x = 16; x < 32; ++x) {
            const std::uint8_t a = alphaAt(*frame, x, y);
            EXPECT_GT(a, 0);
            EXPECT_LT(a, 255);
        }
    }
    // The bands repeat: every row of the top band and every column of the left band is uniform.
    for (std::int32_t y = 0; y < 16; ++y)
        for (std::int32_t x = 17; x < 32; ++x)
            EXPECT_TRUE(std::equal(frame->getPixelAddress(x, y), frame->getPixelAddress(x, y) + 4,
                                   frame->getPixelAddress(16, y)))
                << x << ", " << y;
    // Each column of the left band, rows 17..31, must match that column's pixel in row 16.
    for (std::int32_t x = 0; x < 16; ++x)
        for (std::int32_t y = 17; y < 32; ++y)
            EXPECT_TRUE(std::equal(frame->getPixelAddress(x, y), frame->getPixelAddress(x, y) + 4,
                                   frame->getPixelAddress(x, 16)))
                << x << ", " << y;
}

TEST_F(SamplePicturesTest, WaitMarkIsATriangleOnClearGround) {
    const auto mark = drawSampleWaitMark();
    // The corner and the bottom middle are clear.
    EXPECT_EQ(alphaAt(*mark, 0, 0), 0);
    EXPECT_EQ(alphaAt(*mark, 8, 15), 0);
    EXPECT_EQ(alphaAt(*mark, 2, 4), 255);   // top row, full width
    EXPECT_EQ(alphaAt(*mark, 13, 4), 255);
    EXPECT_EQ(alphaAt(*mark, 2, 9), 0);     // narrower further down
    EXPECT_EQ(alphaAt(*mark, 7, 9), 255);  // the point, two pixels wide
    EXPECT_EQ(alphaAt(*mark, 8, 9), 255);
    EXPECT_EQ(alphaAt(*mark, 7, 10), 0);
}

TEST_F(SamplePicturesTest, BackgroundIsOpaqueAndNotFlat) {
    const auto background = drawSampleBackground();
    std::set<std::uint32_t> colours;
    // Sampling every eighth pixel in both directions checks 80 x 60 = 4800 points of a 640 x 480
    // picture.
    for (std::int32_t y = 0; y < background->getHeight(); y += 8) {
        for (std::int32_t x = 0; x < background->getWidth(); x += 8) {
            ASSERT_EQ(alphaAt(*background, x, y), 255) << x << ", " << y;
            const std::uint8_t* p = background->getPixelAddress(x, y);
            // The three colour bytes are packed into one key, so distinct colours can be counted.
            colours.insert(p[0] | p[1] << 8 | p[2] << 16);
        }
    }
    // At least ten distinct colours among the samples show the picture is not flat.
    EXPECT_GE(colours.size(), 10u);
}

TEST_F(SamplePicturesTest, RuleSweepsFromTopLeftToBottomRightOverNearlyTheWholeRange) {
    const auto rule = drawSampleRule();
    std::uint8_t low = 255, high = 0;
    for (std::int32_t y = 0; y < rule->getHeight(); ++y)
        for (std::int32_t x = 0; x < rule->getWidth(); ++x) {
            // The lowest and highest value over every pixel must cover nearly 0..255.
            low = std::min(low, *rule->getPixelAddress(x, y));
            high = std::max(high, *rule->getPixelAddress(x, y));
        }
    EXPECT_LT(low, 16);
    EXPECT_GT(high, 239);
    // The dark top-left and bright bottom-right give the direction of the sweep.
    EXPECT_LT(*rule->getPixelAddress(0, 0), 32);
    EXPECT_GT(*rule->getPixelAddress(639, 479), 223);
}

// The tool tip is its border round a pale plate that carries the words:
// dark ink in the middle of the plate, none in its margins.
TEST_F(SamplePicturesTest, HistoryTipShowsItsWordsOnAPlate) {
    const auto tip = drawSampleHistoryTip();
    const auto rgb = [&tip](std::int32_t x, std::int32_t y) {
        const std::uint8_t* p = tip->getPixelAddress(x, y);
        // p[0] is the low byte, so 0x805010 means p[0] = 0x10, p[1] = 0x50, p[2] = 0x80.
        return static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16);
    };
    for (std::int32_t x = 0; x < kSampleHistoryTipWidth; ++x) {
        // The whole top and bottom rows carry the border colour.
        EXPECT_EQ(rgb(x, 0), 0x805010u) << x;
        EXPECT_EQ(rgb(x, kSampleHistoryTipHeight - 1), 0x805010u) << x;
    }
    std::int32_t ink = 0, inkLeft = kSampleHistoryTipWidth, inkRight = 0;
    // The scan skips the one-pixel border. Any pixel that is not the plate colour 0xF8F0C0 counts
    // as ink.
    for (std::int32_t y = 1; y < kSampleHistoryTipHeight - 1; ++y) {
        for (std::int32_t x = 1; x < kSampleHistoryTipWidth - 1; ++x) {
            if (rgb(x, y) == 0xF8F0C0u) continue;
            ++ink;
            inkLeft = std::min(inkLeft, x);
            inkRight = std::max(inkRight, x);
        }
    }
    // Seven characters of 14 pixels: the ink spans most of the plate.
    EXPECT_GT(ink, 150);
    // Ink must stop more than two pixels short of each side of the plate, which leaves clear
    // margins.
    EXPECT_GT(inkLeft, 2);
    EXPECT_LT(inkRight, kSampleHistoryTipWidth - 3);
    EXPECT_GT(inkRight - inkLeft, 85);
}

// The archive is written to a temporary directory and read back through its file path.
TEST_F(SamplePicturesTest, WrittenFileAndResourcesNameEveryRecord) {
    TempDir dir;
    writeSamplePictures(dir.path());
    const std::string file = dir.file("sample.iar");
    // Each byte of the path is copied into one char16_t to form the UTF-16 path the loader takes.
    const std::u16string path(file.begin(), file.end());
    EXPECT_EQ(lumo::image::getIarImageCount(path), kSamplePictureCount);
    const auto figure = lumo::image::loadIar(path, kSampleFigure, false);
    ASSERT_NE(figure, nullptr);
    expectSamePixels(*figure, *drawSampleFigure(), 0, 0, 4, "figure from file");

    const auto resources = samplePictureResources();
    ASSERT_EQ(resources.size(), static_cast<std::size_t>(kSamplePictureCount));
    std::set<std::string> names;
    for (std::size_t i = 0; i < resources.size(); ++i) {
        names.insert(resources[i].name);
        EXPECT_EQ(resources[i].kind, "image");
        EXPECT_EQ(resources[i].source, "file-iar");
        // Each resource has two properties: the archive's file name and a record number, which
        // must equal its index in the list.
        ASSERT_EQ(resources[i].properties.size(), 2u);
        EXPECT_EQ(std::get<std::string>(resources[i].properties[0].second), "sample.iar");
        EXPECT_EQ(std::get<std::int32_t>(resources[i].properties[1].second), static_cast<std::int32_t>(i));
    }
    // The set is as large as the list only if no two resources share a name.
    EXPECT_EQ(names.size(), resources.size());
    // kSampleRule indexes the list directly, since the resource order follows the record numbers.
    EXPECT_EQ(resources[kSampleRule].name, "sample-rule");
}

// The title's archive from its file: the picture, the button and the prompt
// read back as drawn; the button is solid in its middle, where it is clicked,
// and clear in its corners; the prompt is letters on clear ground.
TEST(TitlePicturesTest, TheFileReadsBackAsDrawnWithTheButtonSolidWhereItIsClicked) {
    TempDir dir;
    writeTitlePictures(dir.path());
    const std::string file = dir.file("title.iar");
    const std::u16string path(file.begin(), file.end());
    // The title archive must hold exactly kTitlePictureCount records.
    ASSERT_EQ(lumo::image::getIarImageCount(path), kTitlePictureCount);
    const auto background = drawTitleBackground();
    const auto button = drawTitleStartButton();
    const auto prompt = drawTitlePrompt();
    struct Case {
        std::int32_t number;
        std::int32_t type;
        const Image* drawn;
        std::int32_t width, height, bytes;
    };
    // All three title records are compared whole, from (0, 0) of their drawings.
    for (const Case& c : {Case{kTitleBackground, lumo::image::kImageTypeBRGB, background.get(), 640, 480, 3},
                          Case{kTitleStartButton, lumo::image::kImageTypeBARGB, button.get(), kTitleStartWidth,
                               kTitleStartHeight, 4},
                          Case{kTitlePrompt, lumo::image::kImageTypeBARGB, prompt.get(), kTitlePromptWidth,
                               kTitlePromptHeight, 4}}) {
        SCOPED_TRACE("record " + std::to_string(c.number));
        const auto loaded = lumo::image::loadIar(path, c.number, false);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->getType(), c.type);
        EXPECT_EQ(loaded->getWidth(), c.width);
        EXPECT_EQ(loaded->getHeight(), c.height);
        expectSamePixels(*loaded, *c.drawn, 0, 0, c.bytes, "record " + std::to_string(c.number));
    }

    // The click point is in screen coordinates, so the button's position is subtracted to get its
    // pixel inside the button.
    EXPECT_EQ(alphaAt(*button, kTitleStartClickX - kTitleStartX, kTitleStartClickY - kTitleStartY), 255);
    // The button's four corner pixels must be clear.
    for (auto [x, y] : {std::pair{0, 0}, {kTitleStartWidth - 1, 0}, {0, kTitleStartHeight - 1},
                        {kTitleStartWidth - 1, kTitleStartHeight - 1}})
        EXPECT_EQ(alphaAt(*button, x, y), 0) << x << ", " << y;
    std::int32_t lit = 0;
    for (std::int32_t y = 0; y < prompt->getHeight(); ++y)
        for (std::int32_t x = 0; x < prompt->getWidth(); ++x) {
            const std::uint8_t a = alphaAt(*prompt, x, y);
            // The prompt has no partial alpha: every pixel is either clear or solid.
            EXPECT_TRUE(a == 0 || a == 255) << x << ", " << y;
            lit += a == 255;
        }
    // Solid pixels must cover more than a fifth but less than half of the prompt's area.
    EXPECT_GT(lit, prompt->getWidth() * prompt->getHeight() / 5);
    EXPECT_LT(lit, prompt->getWidth() * prompt->getHeight() / 2);
    EXPECT_EQ(alphaAt(*prompt, 0, 0), 0);

    const auto resources = titlePictureResources();
    ASSERT_EQ(resources.size(), static_cast<std::size_t>(kTitlePictureCount));
    // Each title resource names title.iar and its own record number, in list order.
    for (std::size_t i = 0; i < resources.size(); ++i) {
        EXPECT_EQ(resources[i].kind, "image");
        EXPECT_EQ(std::get<std::string>(resources[i].properties[0].second), "title.iar");
        EXPECT_EQ(std::get<std::int32_t>(resources[i].properties[1].second), static_cast<std::int32_t>(i));
    }
}

}  // namespace
}  // namespace velmarin::test
